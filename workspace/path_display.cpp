/*
 * Makes text fit to show by decoding it as UTF-8 one character at a time. DisplayedText asks
 * SequenceLength for the character at the front of what is left, copies its bytes as they are, and
 * writes the bytes of a control character or of a broken sequence through AppendOctal.
 * DisplayedPath does the same for a path, once PathText has made it text.
 */
#include "workspace/path_display.h"

#include <cstdint>

#include "workspace/failure_message.h"

namespace kerbwise {
namespace {

// The length of the UTF-8 sequence of one character that starts `text`, or 0 where it starts
// with no such sequence: a stray continuation byte, an overlong form, a surrogate, a number
// beyond U+10FFFF or a sequence cut short.
std::size_t SequenceLength(std::string_view text, char32_t& character) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // Reads the first byte unchecked, so `text` must not be empty.
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  if (lead < 0x80) {
    character = lead;
    return 1;
  }
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only numbers beyond
  // U+10FFFF, so both fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    character = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    character = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    character = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds its low six bits: C3 A9 starts as 3 and becomes 0xE9.
    character = (character << 6) | (byte(i) & 0x3Fu);
  }
  // Indexed by length, the smallest number that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (character < kSmallest[length] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return 0;
  }
  return length;
}

bool IsControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

void AppendOctal(std::string& text, std::uint8_t byte) {
  text += '\\';
  // Two bits, then three and three, so there are always three digits: 0x1B gives \033.
  text += static_cast<char>('0' + (byte >> 6));
  text += static_cast<char>('0' + ((byte >> 3) & 7));
  text += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string DisplayedPath(const std::filesystem::path& path) {
  return DisplayedText(PathText(path));
}

std::string DisplayedText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  std::string_view rest = text;
  while (!rest.empty()) {
    char32_t character = 0;
    const std::size_t length = SequenceLength(rest, character);
    if (length == 0) {
      AppendOctal(shown, static_cast<std::uint8_t>(rest[0]));
      // Only one byte is dropped, so that a good character right after a broken sequence is still
      // found.
      rest.remove_prefix(1);
      continue;
    }
    for (std::size_t i = 0; i < length; ++i) {
      // The test is on the character but the output is by byte: U+0085, stored as C2 85, shows as
      // \302\205.
      if (IsControl(character)) {
        AppendOctal(shown, static_cast<std::uint8_t>(rest[i]));
      } else {
        shown += rest[i];
      }
    }
    rest.remove_prefix(length);
  }
  return shown;
}

}  // namespace kerbwise
