/*
 * Turns the table's text cells into numbers that can be plotted, and maps them to pixels and back.
 * ProfileOf reads the rows once into an FbProfile, and a ProfileScale built from it fixes the ends
 * of both axes in its constructor. X and Y then map into the box with those ends, and RecordAt
 * undoes X to find a record from a horizontal position. The scale keeps a pointer to the profile's
 * `along`, so a changed profile needs a new scale.
 */
#include "workspace/fb_profile.h"

#include <algorithm>
#include <cmath>

#include "common/lenient_number.h"

namespace kerbwise {
namespace {

// The share of the value range left free above the highest value and below the lowest.
constexpr double kHeadroom = 0.05;

bool IsFinite(const std::optional<double>& value) { return value && std::isfinite(*value); }

}  // namespace

FbProfile ProfileOf(const FbTable& table) {
  FbProfile profile;
  const auto records = static_cast<std::size_t>(std::max(0, table.RowCount() - kFirstRecordRow));
  profile.along.reserve(records);
  for (auto& series : profile.values) series.reserve(records);
  bool startsGrow = true;
  for (int row = kFirstRecordRow; row < table.RowCount(); ++row) {
    const auto start = WholeLenientNumber(table.Cell(row, kStartColumn));
    // Once one start is unreadable or fails to grow, this stays false for the remaining rows. The
    // zeros pushed from then on are placeholders, replaced below by record numbers: starts 0, 5, 5
    // end as 1, 2, 3.
    startsGrow =
        startsGrow && IsFinite(start) && (profile.along.empty() || *start > profile.along.back());
    profile.along.push_back(startsGrow ? *start : 0.0);
    for (int column = kFirstValueColumn; column <= kLastValueColumn; ++column) {
      const auto value = WholeLenientNumber(table.Cell(row, column));
      profile.values.at(static_cast<std::size_t>(column - kFirstValueColumn))
          .push_back(IsFinite(value) ? value : std::nullopt);
    }
  }
  profile.alongIsStart = startsGrow && records > 1;
  if (!profile.alongIsStart) {
    for (std::size_t k = 0; k < records; ++k) profile.along[k] = static_cast<double>(k + 1);
  }
  return profile;
}

ProfileScale::ProfileScale(const FbProfile& profile, const PlotBox& box)
    : along_(&profile.along), box_(box) {
  if (!profile.along.empty()) {
    alongLow_ = profile.along.front();
    // At least 1 above the low end, so that X never divides by zero: a lone record, numbered 1,
    // gets an axis from 1 to 2.
    alongHigh_ = std::max(profile.along.back(), alongLow_ + 1);
  }
  std::optional<double> low;
  std::optional<double> high;
  for (const auto& series : profile.values) {
    for (const auto& value : series) {
      if (!value) continue;
      low = std::min(low.value_or(*value), *value);
      high = std::max(high.value_or(*value), *value);
    }
  }
  if (low) {
    // Values from 0 to 100 get 5 metres of room at each end, an axis from -5 to 105. The minimum
    // of 1 metre keeps Y from dividing by zero when all values are equal: only 7s give 6 to 8.
    const double room = std::max((*high - *low) * kHeadroom, 1.0);
    metresLow_ = *low - room;
    metresHigh_ = *high + room;
  }
}

double ProfileScale::X(double along) const {
  return box_.left + (along - alongLow_) / (alongHigh_ - alongLow_) * box_.width;
}

double ProfileScale::Y(double metres) const {
  return box_.top + (metresHigh_ - metres) / (metresHigh_ - metresLow_) * box_.height;
}

std::optional<std::size_t> ProfileScale::RecordAt(double x) const {
  const std::vector<double>& along = *along_;
  if (along.empty()) return std::nullopt;
  if (box_.width <= 0) return 0;
  const double wanted = alongLow_ + (x - box_.left) / box_.width * (alongHigh_ - alongLow_);
  // The binary search needs ascending places, which ProfileOf ensures by falling back to record
  // numbers.
  const auto next = std::lower_bound(along.begin(), along.end(), wanted);
  if (next == along.begin()) return 0;
  if (next == along.end()) return along.size() - 1;
  const auto before = next - 1;
  // A tie goes to the earlier record: with places 0, 10 and 20, a wanted 15 gives index 1.
  const auto nearest = wanted - *before <= *next - wanted ? before : next;
  return static_cast<std::size_t>(nearest - along.begin());
}

}  // namespace kerbwise
