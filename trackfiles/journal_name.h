#pragma once

#include <filesystem>

namespace kerbwise {

// The journal's place: hidden, in the folder of the track object file, named after it
// (".track.3do.kerbwise-journal"). A name too long for that keeps as much of its start as
// fits, cut at a character, then "~" and the CRC-32 of the whole name in hexadecimal, so that
// the journal's name stays within the 255 units a file name may have.
std::filesystem::path WriteJournalPath(const std::filesystem::path& trackObjectFile);

}  // namespace kerbwise
