/*
 * Holds a report scope's names in one Mustache object behind a pointer, so only the report sources
 * include the Mustache header. Texts and flags are set directly, and each record value is stored
 * under four derived names.
 */
#include "reportscope.h"

#include "reportscopedata.h"

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

ReportScope::ReportScope()
    : d(std::make_unique<ReportScopeData>())
{}

ReportScope::~ReportScope() = default;
ReportScope::ReportScope(ReportScope &&) noexcept = default;
ReportScope &ReportScope::operator=(ReportScope &&) noexcept = default;

void ReportScope::setText(const QString &name, const QString &text)
{
    d->object.set(utf8(name), utf8(text));
}

void ReportScope::setFlag(const QString &name, bool on)
{
    d->object.set(utf8(name), on ? kainjow::mustache::data::type::bool_true
                                 : kainjow::mustache::data::type::bool_false);
}

void ReportScope::addRecord(const ReportRecord &record)
{
    for (const ReportValue &value : record) {
        const std::string name = utf8(value.name());
        d->object.set(name, utf8(value.display()));
        // A field INT_Citta also gives INT_Citta_raw, INT_Citta_short and the flag INT_Citta_has,
        // so a template can test for a value before printing it.
        d->object.set(name + "_raw", utf8(value.raw()));
        d->object.set(name + "_short", utf8(value.compact()));
        d->object.set(name + "_has", value.isSet() ? kainjow::mustache::data::type::bool_true
                                                   : kainjow::mustache::data::type::bool_false);
    }
}
