#pragma once

#include "reportvalue.h"

#include <QString>

#include <memory>

struct ReportScopeData;

// A set of names a report template can use, one level of the lookup: the names of an inner
// scope hide those of the outer ones (a line's fields over the header's variables).
class ReportScope
{
public:
    ReportScope();
    ~ReportScope();
    ReportScope(ReportScope &&) noexcept;
    ReportScope &operator=(ReportScope &&) noexcept;

    // A text shown as it is ({{name}}); HTML in it is escaped.
    void setText(const QString &name, const QString &text);
    // A yes/no usable as a section ({{#name}} ... {{/name}}, {{^name}} ... {{/name}}).
    void setFlag(const QString &name, bool on);
    // Every value of a record under four names: name (as shown), name_raw, name_short and the
    // flag name_has (the value is set).
    void addRecord(const ReportRecord &record);

    const ReportScopeData &data() const { return *d; }

private:
    std::unique_ptr<ReportScopeData> d;
};
