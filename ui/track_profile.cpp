#include "ui/track_profile.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <string_view>

#include "ui/grid.h"
#include "ui/twips.h"

namespace kerbwise {
namespace {

constexpr int kBottomMargin = 135;  // twips, as around the window's other controls
constexpr int kPadding = 4;         // pixels between the panel's edge and what it holds
constexpr int kSwatchWidth = 16;
constexpr int kSwatchHeight = 3;
constexpr int kDotSize = 3;
constexpr int kMarkRadius = 4;

QString HeaderOf(int column) {
  const std::string_view header = kFbHeaders.at(static_cast<std::size_t>(column));
  return QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
}

QString Metres(double value) { return QString("%1 m").arg(std::lround(value)); }

// Each run of points with no gap as one line; a point alone between two gaps as a dot.
void DrawSeries(QPainter& painter, const FbProfile& profile, const ProfileScale& scale,
                const std::vector<std::optional<double>>& values) {
  QPolygonF run;
  auto finish = [&] {
    if (run.size() == 1) {
      const QPointF at = run.front();
      painter.fillRect(QRectF(at.x() - 1, at.y() - 1, kDotSize, kDotSize), painter.pen().color());
    } else if (run.size() > 1) {
      // Twice, a pixel apart, rather than with a pen two pixels wide: the thin pen's lines
      // are drawn ten times as fast.
      painter.drawPolyline(run);
      painter.drawPolyline(run.translated(0, 1));
    }
    run.clear();
  };
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!values[k]) {
      finish();
      continue;
    }
    run.append({scale.X(profile.along[k]), scale.Y(*values[k])});
  }
  finish();
}

}  // namespace

TrackProfile::TrackProfile(const FbTable& table, Grid& grid, QWidget* parent)
    : QWidget(parent), table_(table), grid_(grid) {
  setAccessibleDescription(
      "Forward1, Back1, Forward2 and Back2 of each FB record in metres, along the track by the "
      "record's start, or by its number with no track length; a gap where a cell is not a "
      "number. A line marks the current cell's record; a click makes the record there current.");
  connect(&grid_, &Grid::CellsChanged, this, qOverload<>(&QWidget::update));
  connect(&grid_, &Grid::CurrentCellMoved, this, qOverload<>(&QWidget::update));
}

QRect TrackProfile::Panel() const {
  return rect().adjusted(0, 0, 0, -Twips::Of(*this).ToPixelsY(kBottomMargin));
}

PlotBox TrackProfile::Box() const { return BoxFor(ProfileOf(table_)); }

PlotBox TrackProfile::BoxFor(const FbProfile& profile) const {
  const QFontMetrics metrics = fontMetrics();
  // The labels of the values' ends, which set the room on the left, depend on the values only.
  const ProfileScale scale(profile, {});
  const int labelWidth = std::max(metrics.horizontalAdvance(Metres(scale.MetresLow())),
                                  metrics.horizontalAdvance(Metres(scale.MetresHigh())));
  const QRect panel = Panel();
  const int left = panel.left() + kPadding + labelWidth + kPadding;
  const int top = panel.top() + kPadding + metrics.height() + kPadding;
  const int right = panel.right() - kPadding - metrics.horizontalAdvance('0');
  const int bottom = panel.bottom() - kPadding - metrics.height();
  return {static_cast<double>(left), static_cast<double>(top),
          static_cast<double>(std::max(1, right - left)),
          static_cast<double>(std::max(1, bottom - top))};
}

void TrackProfile::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Numbers and the track run left to right, in a window laid out from right to left too.
  painter.setLayoutDirection(Qt::LeftToRight);
  const ProfileColours colours = Colours();
  const QRect panel = Panel();
  painter.fillRect(panel, colours.background);
  painter.setPen(colours.text);
  painter.drawRect(panel.adjusted(0, 0, -1, -1));

  const FbProfile profile = ProfileOf(table_);
  const PlotBox box = BoxFor(profile);
  const ProfileScale scale(profile, box);
  const QRectF plot(box.left, box.top, box.width, box.height);
  const QFontMetrics metrics = fontMetrics();

  // The legend, in a row above the plot.
  int x = static_cast<int>(box.left);
  const int legendMiddle = panel.top() + kPadding + metrics.height() / 2;
  for (int v = 0; v < kFbValueCount; ++v) {
    painter.fillRect(QRect(x, legendMiddle - kSwatchHeight / 2, kSwatchWidth, kSwatchHeight),
                     colours.series.at(static_cast<std::size_t>(v)));
    x += kSwatchWidth + kPadding;
    const QString name = HeaderOf(kFirstValueColumn + v);
    painter.setPen(colours.text);
    painter.drawText(QPoint(x, legendMiddle + metrics.ascent() / 2 - 1), name);
    x += metrics.horizontalAdvance(name) + 3 * kPadding;
  }

  // The axes' ends, and what runs along the horizontal one.
  const int labelLeft = panel.left() + kPadding;
  const int labelWidth = static_cast<int>(box.left) - kPadding - labelLeft;
  painter.drawText(QRect(labelLeft, static_cast<int>(box.top), labelWidth, metrics.height()),
                   Qt::AlignRight | Qt::AlignTop, Metres(scale.MetresHigh()));
  painter.drawText(QRect(labelLeft, static_cast<int>(plot.bottom()) - metrics.height(), labelWidth,
                         metrics.height()),
                   Qt::AlignRight | Qt::AlignBottom, Metres(scale.MetresLow()));
  const QRect below(static_cast<int>(box.left), static_cast<int>(plot.bottom()) + 1,
                    static_cast<int>(box.width), metrics.height());
  painter.drawText(below, Qt::AlignLeft | Qt::AlignTop,
                   QString::number(std::lround(scale.AlongLow())));
  painter.drawText(below, Qt::AlignRight | Qt::AlignTop,
                   QString::number(std::lround(scale.AlongHigh())));
  painter.drawText(below, Qt::AlignHCenter | Qt::AlignTop,
                   profile.alongIsStart ? "Start (m)" : "Rec#");
  painter.drawRect(plot.adjusted(-1, -1, 0, 0));

  painter.setClipRect(plot);
  for (int v = 0; v < kFbValueCount; ++v) {
    painter.setPen(QPen(colours.series.at(static_cast<std::size_t>(v)), 1));
    DrawSeries(painter, profile, scale, profile.values.at(static_cast<std::size_t>(v)));
  }

  // The current cell's record: a line across the plot, and a ring round its value.
  const int record = grid_.Row() - kFirstRecordRow;
  if (record < 0 || record >= static_cast<int>(profile.along.size())) return;
  const double markX = scale.X(profile.along.at(static_cast<std::size_t>(record)));
  painter.setPen(QPen(colours.text, 1, Qt::DashLine));
  painter.drawLine(QPointF(markX, plot.top()), QPointF(markX, plot.bottom()));
  const int column = grid_.Col() - kFirstValueColumn;
  if (column < 0 || column >= kFbValueCount) return;
  const auto& value =
      profile.values.at(static_cast<std::size_t>(column)).at(static_cast<std::size_t>(record));
  if (!value) return;
  painter.setPen(QPen(colours.text, 1));
  painter.drawEllipse(QPointF(markX, scale.Y(*value)), kMarkRadius, kMarkRadius);
}

void TrackProfile::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const FbProfile profile = ProfileOf(table_);
  const auto record = ProfileScale(profile, BoxFor(profile)).RecordAt(event->position().x());
  if (!record) return;
  grid_.setFocus(Qt::OtherFocusReason);
  grid_.SetRow(static_cast<int>(*record) + kFirstRecordRow);
  // As a click on the grid: a record, not its number or start.
  if (grid_.Col() < kFirstValueColumn) grid_.SetCol(kFirstValueColumn);
  grid_.ShowCurrentCell();
}

}  // namespace kerbwise
