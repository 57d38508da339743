#pragma once

#include <QWidget>

#include "ui/profile_colours.h"
#include "workspace/fb_profile.h"
#include "workspace/fb_table.h"

namespace kerbwise {

class Grid;

// The profile of the FB block below the grid: the four values of each record in metres against
// its start along the track (its number with no track length), each series in its colour and
// named in a legend, drawn from the grid's cells as they stand, so that an edit shows at once
// and a cell that is not a number leaves a gap in its line. The current cell's record is marked.
// A click makes the record nearest to it current in the current column, scrolled into view, and
// gives the grid the focus, which closes an open edit without committing it. The table and the
// grid must outlive it.
class TrackProfile final : public QWidget {
  Q_OBJECT

 public:
  TrackProfile(const FbTable& table, Grid& grid, QWidget* parent);

  // Where the plot lies, and where its values lie in it, as the profile stands now.
  PlotBox Box() const;
  ProfileColours Colours() const { return ProfileColoursOf(palette()); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The profile's panel: the widget less the window's margin below it.
  QRect Panel() const;
  PlotBox BoxFor(const FbProfile& profile) const;

  const FbTable& table_;
  Grid& grid_;
};

}  // namespace kerbwise
