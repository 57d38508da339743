// Writes the seed corpus of every fuzz target, built from the file layouts, into
// <folder>/<target>/. The seeds are committed; run this again after changing it:
//   build/fuzz/fuzz/kerbwise_make_seeds fuzz/corpus
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "support/byte_image.h"

namespace {

using kerbwise::testing::ByteImage;
using kerbwise::testing::TrackFile;
using kerbwise::testing::TrackObjectFile;
using Bytes = std::vector<std::uint8_t>;

std::filesystem::path root;

void Seed(const char* target, const std::string& name, const Bytes& bytes) {
  const auto folder = root / target;
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::int32_t> Records(int count) {
  std::vector<std::int32_t> words;
  for (int k = 0; k < count; ++k) {
    words.insert(words.end(), {(10 + k) * 19685 + 5, -1, 4 * 19685 - 1, -(40 + k) * 19685});
  }
  return words;
}

void TrackFileSeeds() {
  Seed("track_file", "hundred-metres", TrackFile(100 * 19685).bytes);
  Seed("track_file", "negative-length", TrackFile(-9843).bytes);
  Seed("track_file", "bytes-after-the-head", TrackFile(29528).Fill(20).bytes);
  Seed("track_file", "lower-case-magic", ByteImage{}.Text("kart").Word(3000).Word(19685).bytes);
  Seed("track_file", "other-version", ByteImage{}.Text("KART").Word(3001).Word(19685).bytes);
  Seed("track_file", "eight-bytes", ByteImage{}.Text("KART").Word(3000).bytes);
  Seed("track_file", "eleven-bytes", ByteImage{}.Text("KART").Word(3000).Fill(3, 0).bytes);
  Seed("track_file", "seven-bytes", ByteImage{}.Text("KART").Fill(3, 0).bytes);
}

// The FB block target's input: a byte that chooses the scan's chunk size (3 gives chunks of 4
// words, 0x90 of 129), one that chooses the size of its first read (1 gives 6 words) and its
// compare (0 the widest, 0xC0 the baseline), then the file.
Bytes ScanInput(std::uint8_t chunk, std::uint8_t firstAndCompare, const ByteImage& image) {
  Bytes bytes{chunk, firstAndCompare};
  bytes.insert(bytes.end(), image.bytes.begin(), image.bytes.end());
  return bytes;
}

std::vector<std::pair<std::string, ByteImage>> TrackObjectFiles() {
  return {
      {"hundred-bytes", TrackObjectFile().Fill(36).FbBlock(Records(2)).Fill(20)},
      {"block-at-the-end", TrackObjectFile().Fill(8).FbBlock(Records(1))},
      {"four-records", TrackObjectFile().Fill(8).FbBlock(Records(4))},
      {"last-word-sixteen", TrackObjectFile().FbBlock(Records(1)).Word(16)},
      {"two-blocks", TrackObjectFile().FbBlock(Records(1)).Fill(8).FbBlock(Records(2))},
      {"unaligned-size", TrackObjectFile().Fill(74).FbBlock(Records(1))},
      {"zero-count", TrackObjectFile().Fill(8).Word(16).Word(0).Fill(16)},
      {"negative-count", TrackObjectFile().Fill(8).Word(16).Word(-4).Fill(16)},
      {"count-not-multiple-of-four", TrackObjectFile().Word(16).Word(6).Fill(40)},
      {"count-above-largest", TrackObjectFile().Word(16).Word(8196).Fill(std::size_t{8196} * 4, 0)},
      {"largest-block", TrackObjectFile().FbBlock(std::vector<std::int32_t>(8192, 7))},
      {"area-past-the-end", TrackObjectFile().Word(16).Word(8).Words(Records(1))},
      {"huge-count", TrackObjectFile().Word(16).Word(0x7FFFFFFC).Fill(64)},
      {"wrong-magic", ByteImage{}.Text("4OD4").FbBlock(Records(1))},
      {"three-bytes", ByteImage{}.Text("4OD")},
  };
}

void FbBlockSeeds() {
  for (const auto& [name, image] : TrackObjectFiles()) {
    Seed("fb_block", name, ScanInput(3, 1, image));
  }
  // Chunks of 5 words: the count of the block is the lowest word of the first chunk and its
  // marker the highest of the next.
  Seed("fb_block", "block-across-chunks",
       ScanInput(4, 0, TrackObjectFile().Fill(16).FbBlock(Records(1))));
  // Chunks of 681 words, more than the scan compares at once, after a first read of 6 words;
  // once for each compare.
  const auto large = TrackObjectFile().Fill(4000).FbBlock(Records(2)).Fill(4000);
  const std::pair<const char*, std::uint8_t> compares[] = {
      {"widest", 0x01}, {"512-bit", 0x41}, {"256-bit", 0x81}, {"baseline", 0xC1}};
  for (const auto& [name, choice] : compares) {
    Seed("fb_block", std::string("long-chunks-") + name, ScanInput(0xD5, choice, large));
  }
}

// The round trip's input: the file's length, the file, then the edits.
struct RoundTrip {
  Bytes bytes;
  explicit RoundTrip(const ByteImage& file)
      : bytes{static_cast<std::uint8_t>(file.bytes.size()),
              static_cast<std::uint8_t>(file.bytes.size() >> 8)} {
    bytes.insert(bytes.end(), file.bytes.begin(), file.bytes.end());
  }
  RoundTrip& Edit(std::uint8_t record, std::uint8_t value, const std::string& text) {
    bytes.insert(bytes.end(), {record, value, static_cast<std::uint8_t>(text.size())});
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
};

void RoundTripSeeds() {
  const auto file = TrackObjectFile().Fill(12).FbBlock(Records(3)).Fill(12);
  Seed("fb_round_trip", "no-edits", RoundTrip(file).bytes);
  Seed("fb_round_trip", "whole-metres", RoundTrip(file).Edit(0, 0, "12").Edit(2, 3, "-1").bytes);
  Seed("fb_round_trip", "halves", RoundTrip(file).Edit(1, 1, "0.5").Edit(1, 2, "1.5").bytes);
  Seed("fb_round_trip", "lenient", RoundTrip(file).Edit(0, 1, " 1 2 ").Edit(0, 2, "2,5").bytes);
  Seed("fb_round_trip", "hex-and-octal",
       RoundTrip(file).Edit(2, 0, "&H10").Edit(2, 1, "&O17").bytes);
  Seed("fb_round_trip", "no-number", RoundTrip(file).Edit(1, 3, "abc").Edit(0, 3, "").bytes);
  Seed("fb_round_trip", "shown-text-again", RoundTrip(file).Edit(0, 1, "9").Edit(0, 1, "-1").bytes);
  Seed("fb_round_trip", "out-of-range", RoundTrip(file).Edit(1, 0, "109096").bytes);
  Seed("fb_round_trip", "marker-in-the-edits",
       RoundTrip(file).Edit(0, 0, "16").Edit(0, 2, "4").bytes);
  // 0.0008 metres are stored as 16 and 0.0002 as 4: a marker and a count in the record area.
  Seed("fb_round_trip", "planted-marker",
       RoundTrip(file).Edit(1, 0, "0.0008").Edit(1, 2, "0.0002").bytes);
  // 0.0008 metres with no count after it that a block could have: a marker only to a reader
  // that takes the first 16 from the end.
  Seed("fb_round_trip", "marker-alone", RoundTrip(file).Edit(1, 0, "0.0008").bytes);
  Seed("fb_round_trip", "planted-count-of-four-records",
       RoundTrip(TrackObjectFile().Fill(8).FbBlock(Records(4)).Fill(8)).Edit(0, 0, "0.0002").bytes);
  Seed("fb_round_trip", "unaligned-file",
       RoundTrip(TrackObjectFile().Fill(74).FbBlock(Records(1))).Edit(0, 3, "-7.25").bytes);
}

void TextSeeds() {
  const char* texts[] = {"12",   "-6",     "7.25",   "-0.04",      "1000",  "0",     " 1 2 ",
                         "2,5",  "&HFF",   "&o17",   "1.5E+20",    "abc",   "",      ".5",
                         "-.05", "1e-400", "1e308",  "-1e999",     "12abc", "\t3\t", "99.95",
                         "5e-1", "+.0",    "0.0500", "0e999999999"};
  int number = 0;
  for (const std::string text : texts) {
    Seed("text", "text-" + std::to_string(number++), Bytes(text.begin(), text.end()));
  }
}

// The first byte chooses the form (see values_table_fuzz.cpp): 0 finds the separator, 1 names a
// tab, 2 a comma, 3 a semicolon; 4 adds decimal commas, 8 the starts.
void ValuesTableSeeds() {
  const std::pair<const char*, std::string> tables[] = {
      {"tsv", std::string(1, '\0') + "Rec#\tForward1\tBack1\tForward2\tBack2\n1\t8\t7\t6\t5\n"
                                     "2\t18\t17\t16\t15\n3\t28\t27\t26\t25\n"},
      {"csv-with-starts", std::string(1, '\x08') + "Rec#,Start,Forward1,Back1,Forward2,Back2\r\n"
                                                   "1,0,8,7,6,5\r\n2,100,18,17,16,15\r\n"
                                                   "3,200,28,27,26,25\r\n"},
      {"semicolons", std::string(1, '\0') +
                         "\xEF\xBB\xBF\"Rec#\";\"Forward1\";\"Back1\";\"Forward2\";"
                         "\"Back2\"\n1;8;7,5;6;5\n2;18;17;16;15\n3;28;27;26;-2,25\n"},
      {"quoted-commas",
       std::string(1, '\x06') + "1,8,\"7,5\",6,5\r2,18,17,16,15\r3,\"2\"\"8\",27,26,25\r"},
      {"fb-text", std::string(1, '\0') + "008.0 007.0 006.0 005.0 \r\n018.0 017.0 016.0 015.0 \r\n"
                                         "028.0 027.0 026.0 025.0 \r\n"},
      {"json", std::string(1, '\0') + R"({"records": [{"record": 1, "Forward1": 8, "Back1": 7.5,
 "Forward2": 6, "Back2": 5}, {"record": 2, "Forward1": 18, "Back1": 17, "Forward2": 16,
 "Back2": 15}, {"record": 3, "Forward1": 28, "Back1": 27, "Forward2": 26, "Back2": 2.5e1}]})"},
      // A number past any double, which the JSON parser refuses in a way of its own.
      {"json-number-past-any-double",
       std::string(1, '\0') + R"({"records": [{"record": 1, "Forward1": 2.5e1777777}]})"}};
  for (const auto& [name, table] : tables) {
    Seed("values_table", name, Bytes(table.begin(), table.end()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " <corpus folder>\n";
    return 2;
  }
  root = argv[1];
  TrackFileSeeds();
  FbBlockSeeds();
  RoundTripSeeds();
  TextSeeds();
  ValuesTableSeeds();
  return 0;
}
