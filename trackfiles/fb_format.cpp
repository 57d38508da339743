/*
 * Decides whether a count can start a usable FB block, and turns the bytes of a record area into
 * words. CountFault names the first rule a count breaks; make_error_code pairs that value with the
 * one shared category, whose message gives the wording. CountFault never returns CountMissing,
 * since it needs a count to judge.
 */
#include "trackfiles/fb_format.h"

#include <string>

#include "common/word.h"

namespace kerbwise {
namespace {

class FbCountCategoryImpl : public std::error_category {
 public:
  const char* name() const noexcept override { return "kerbwise FB count"; }
  std::string message(int value) const override {
    switch (static_cast<FbCountError>(value)) {
      case FbCountError::CountMissing:
        return "it is the last word of the file, so no count follows it";
      case FbCountError::CountNotPositive:
        return "a block holds at least one record of " + std::to_string(kWordsPerRecord) + " words";
      case FbCountError::CountNotWholeRecords:
        return "a block holds whole records of " + std::to_string(kWordsPerRecord) + " words each";
      case FbCountError::CountTooLarge:
        return "at most " + std::to_string(kMaxFbWordCount) + " words, " +
               std::to_string(kMaxFbWordCount / kWordsPerRecord) + " records, can be edited";
      case FbCountError::AreaPastEnd:
        return "its records would run past the end of the file";
    }
    return "unknown error";
  }
};

}  // namespace

const std::error_category& FbCountCategory() {
  // Error codes compare their categories by address, so they must all refer to this one object,
  // built on first use.
  static const FbCountCategoryImpl category;
  return category;
}

std::error_code make_error_code(FbCountError error) {
  return {static_cast<int>(error), FbCountCategory()};
}

std::optional<FbCountError> CountFault(std::int32_t count, std::uint64_t dataPos,
                                       std::uint64_t size) {
  if (count <= 0) return FbCountError::CountNotPositive;
  // Zero is a multiple of 4 too, so it is the check above that keeps out an empty block.
  if (count % kWordsPerRecord != 0) return FbCountError::CountNotWholeRecords;
  if (count > kMaxFbWordCount) return FbCountError::CountTooLarge;
  // Compared so that no sum can wrap, whatever place a journal names.
  if (dataPos > size ||
      size - dataPos < std::uint64_t{static_cast<std::uint32_t>(count)} * kWordSize) {
    // Eight words at dataPos 100 need 32 bytes: a size of 132 passes, 131 ends here.
    return FbCountError::AreaPastEnd;
  }
  return std::nullopt;
}

std::vector<std::int32_t> WordsOf(std::span<const std::uint8_t> bytes) {
  // The division rounds down: 10 bytes give 2 words, and the last 2 bytes are dropped.
  std::vector<std::int32_t> words(bytes.size() / kWordSize);
  for (std::size_t i = 0; i < words.size(); ++i) words[i] = ReadWord(&bytes[i * kWordSize]);
  return words;
}

}  // namespace kerbwise
