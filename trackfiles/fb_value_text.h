#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kerbwise {

// Formats cell text by the FB text file's pattern "000.0": at least three digits before the
// point, exactly one after it, a minus sign before a negative value. The cell must hold one
// finite decimal number as a whole (blanks around it are allowed), otherwise nothing is given.
// More than one digit after the point is rounded half away from zero on the decimal digits
// themselves (7.25 gives 007.3); a value that rounds to zero has no minus sign.
std::optional<std::string> FbValueText(std::string_view cellText);

// The same text put after `out`, for an export of many values; false, with `out` as it was,
// where FbValueText gives nothing.
bool AppendFbValueText(std::string_view cellText, std::string& out);

}  // namespace kerbwise
