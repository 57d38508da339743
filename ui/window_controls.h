#pragma once

class QGroupBox;
class QWidget;

namespace kerbwise {

class CaptionLabel;
class CellEditor;
class Grid;
class TrackProfile;
class WrappingButton;

// The main window, Form1, and its controls, by the names they go by: the window makes them, owns
// them, and changes them for its commands.
struct WindowControls {
  QWidget* Form1 = nullptr;
  Grid* Grid1 = nullptr;
  CellEditor* Text1 = nullptr;
  QGroupBox* Frame1 = nullptr;
  WrappingButton* Command1 = nullptr;
  WrappingButton* Command2 = nullptr;
  WrappingButton* Command3 = nullptr;
  WrappingButton* Command4 = nullptr;
  CaptionLabel* Label1 = nullptr;
  CaptionLabel* Label2 = nullptr;
  CaptionLabel* Label3 = nullptr;
  CaptionLabel* Label4 = nullptr;
  CaptionLabel* Label6 = nullptr;
  CaptionLabel* Label7 = nullptr;
  CaptionLabel* Label8 = nullptr;
  TrackProfile* Profile = nullptr;
};

}  // namespace kerbwise
