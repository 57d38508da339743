#pragma once

namespace kerbwise {

// Marks, for as long as it lives, that a write into a track object file is under way, so that a
// crash report can say whether the open file may have been changed.
class WriteUnderWay {
 public:
  WriteUnderWay();
  WriteUnderWay(const WriteUnderWay&) = delete;
  WriteUnderWay& operator=(const WriteUnderWay&) = delete;
  ~WriteUnderWay();
};

// Whether a write is under way in this program; safe to ask from a crash handler.
bool AWriteIsUnderWay();

}  // namespace kerbwise
