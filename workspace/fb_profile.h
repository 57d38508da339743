#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "workspace/fb_table.h"

namespace kerbwise {

constexpr int kFbValueCount = kLastValueColumn - kFirstValueColumn + 1;

// The FB table's records as a profile of the track: where each record lies along it, and its
// four values in metres, taken from the cells as they stand.
struct FbProfile {
  // Each record's start in metres where the starts grow from record to record, as after a
  // read with a track length; otherwise, as with no track length, its number.
  std::vector<double> along;
  bool alongIsStart = false;
  // Per value column, Forward1 first: the record's value, or nothing where its cell is not a
  // number (the lenient reading does not take its text whole).
  std::array<std::vector<std::optional<double>>, kFbValueCount> values;
};

FbProfile ProfileOf(const FbTable& table);

// The rectangle a profile is drawn in, in pixels, with y growing downwards.
struct PlotBox {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// Where a profile's points lie in its box: the first record at the left edge and the last at
// the right, the lowest value at the bottom and the highest at the top, with room around them.
class ProfileScale {
 public:
  // `profile` must outlive the scale.
  ProfileScale(const FbProfile& profile, const PlotBox& box);

  double X(double along) const;
  double Y(double metres) const;
  // The ends of the axes.
  double AlongLow() const { return alongLow_; }
  double AlongHigh() const { return alongHigh_; }
  double MetresLow() const { return metresLow_; }
  double MetresHigh() const { return metresHigh_; }
  // The record whose place along the track is nearest to x; nothing when there is none.
  std::optional<std::size_t> RecordAt(double x) const;

 private:
  const std::vector<double>* along_;
  PlotBox box_;
  double alongLow_ = 0;
  double alongHigh_ = 1;
  double metresLow_ = 0;
  double metresHigh_ = 1;
};

}  // namespace kerbwise
