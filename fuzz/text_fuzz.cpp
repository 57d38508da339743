// The text helpers on arbitrary text: lenient number reading, number text and the FB text
// file's "000.0" format, each checked against the others where their results must agree.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "common/lenient_number.h"
#include "common/number_text.h"
#include "require.h"
#include "trackfiles/fb_value_text.h"

namespace {

using kerbwise::fuzzing::Require;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// At least three digits, the point, one digit, and a minus sign only before a value that is
// not zero.
bool HasFbValueShape(const std::string& text) {
  const std::size_t first = text.starts_with('-') ? 1 : 0;
  const std::size_t point = text.find('.');
  if (point == std::string::npos || point < first + 3 || point + 2 != text.size()) return false;
  for (std::size_t i = first; i < text.size(); ++i) {
    if (i != point && !IsDigit(text[i])) return false;
  }
  return first == 0 || text.substr(1).find_first_not_of("0.") != std::string::npos;
}

// How far apart two doubles may be when they are the nearest doubles to two decimals at most
// `apart` from each other.
bool Near(double a, double b, double apart) {
  const double rounding =
      2 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) <= apart * (1 + 1e-12) + rounding;
}

void CheckNumberText(double value) {
  const std::string text = kerbwise::NumberText(value);
  // Fifteen significant digits of the largest doubles read back as past the largest, and
  // subnormal values read back as 0; neither is a number the window shows.
  if (!std::isfinite(value) || std::fabs(value) > 1e307 ||
      (value != 0 && std::fabs(value) < 1e-300)) {
    return;
  }
  Require(text.size() >= 2 && (text[0] == '-') == (value < 0) && (text[0] == ' ') == (value >= 0),
          "number text starts with a blank or a minus sign");
  Require(!text.starts_with(" 0.") && !text.starts_with("-0."), "no 0 before the point");
  // Fifteen significant digits bring the value back to within a few parts in 10^15.
  const kerbwise::LenientReading back = kerbwise::LenientNumber(text);
  Require(back.whole && std::fabs(back.value - value) <= 1e-14 * std::fabs(value),
          "number text reads back, whole, as its value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const double lenient = kerbwise::LenientNumber(text).value;
  Require(!std::isnan(lenient), "lenient reading never gives NaN");
  CheckNumberText(lenient);
  if (size >= sizeof(double)) {
    double raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    CheckNumberText(raw);
  }

  const auto formatted = kerbwise::FbValueText(text);
  std::string appended = "1.0 ";
  const bool took = kerbwise::AppendFbValueText(text, appended);
  Require(took == formatted.has_value() && appended == "1.0 " + formatted.value_or(""),
          "the export's appended text is the value's text, or nothing");
  if (!formatted) return 0;
  Require(std::isfinite(lenient), "a text the export takes is a finite number");
  Require(HasFbValueShape(*formatted), "the export's format is 000.0");
  Require(kerbwise::FbValueText(*formatted) == formatted, "a formatted value formats as itself");
  // Rounding to one digit after the point moves a value by at most 0.05.
  Require(Near(kerbwise::LenientNumber(*formatted).value, lenient, 0.05),
          "the formatted value is within 0.05 of the text's");
  return 0;
}
