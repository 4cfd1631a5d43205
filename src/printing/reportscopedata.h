#pragma once

// The Mustache data behind a ReportScope; only the report layer's own sources see it.
#include <kainjow/mustache.hpp>

struct ReportScopeData
{
    kainjow::mustache::data object{kainjow::mustache::data::type::object};
};
