#include "cli/table_lines.h"

#include "common/trimmed.h"

namespace kerbwise {

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

TableLines::TableLines(std::string_view text) : text_(WithoutByteOrderMark(text)) {}

bool TableLines::AtLineEnd() const {
  return at_ == text_.size() || text_[at_] == '\r' || text_[at_] == '\n';
}

Result<Done, TableFault> TableLines::ReadCell(char separator, std::string& cell) {
  cell.clear();
  while (at_ < text_.size() && IsBlank(text_[at_]) && text_[at_] != separator) ++at_;
  if (at_ < text_.size() && text_[at_] == '"') {
    for (++at_;; ++at_) {
      if (at_ == text_.size() || text_[at_] == '\r' || text_[at_] == '\n') {
        return TableFault{.kind = TableFaultKind::OpenQuote, .line = line_};
      }
      if (text_[at_] == '"') {
        if (at_ + 1 == text_.size() || text_[at_ + 1] != '"') break;
        ++at_;  // the first of two quotes, which stand for one
      }
      cell += text_[at_];
    }
    ++at_;  // past the closing quote
  }
  // Unquoted, or after the quotes: to the separator, as it stands, which a number check refuses.
  const std::size_t start = at_;
  while (!AtLineEnd() && text_[at_] != separator) ++at_;
  cell += Trimmed(text_.substr(start, at_ - start));
  return Done{};
}

Result<bool, TableFault> TableLines::Next(Separator separator, std::vector<std::string>& cells) {
  ++line_;
  // Blank lines are the end of the table only when nothing but blank lines follows them.
  if (text_.find_first_not_of(" \t\r\n", at_) == std::string_view::npos) return false;
  cells.clear();
  if (separator == Separator::Blanks) {
    for (;;) {
      while (!AtLineEnd() && IsBlank(text_[at_])) ++at_;
      if (AtLineEnd()) break;
      const std::size_t start = at_;
      while (!AtLineEnd() && !IsBlank(text_[at_])) ++at_;
      cells.emplace_back(text_.substr(start, at_ - start));
    }
  } else {
    for (;;) {
      std::string& cell = cells.emplace_back();
      const Result<Done, TableFault> read = ReadCell(static_cast<char>(separator), cell);
      if (!read.ok()) return read.failure();
      if (AtLineEnd()) break;
      ++at_;  // past the separator
    }
  }
  // CRLF is one line end, and so is CR or LF alone.
  if (at_ < text_.size() && text_[at_] == '\r') {
    ++at_;
    if (at_ < text_.size() && text_[at_] == '\n') ++at_;
  } else if (at_ < text_.size()) {
    ++at_;  // the LF
  }
  return true;
}

}  // namespace kerbwise
