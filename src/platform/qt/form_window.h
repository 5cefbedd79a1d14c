#pragma once
// The Qt window of one loaded window model. It makes one widget per control at the place the
// model gives in twips (15 twips per pixel), and keeps both sides in step: the model tells it
// what changed (FormObserver) and it updates just that widget, without letting the widget's
// signals run back into the model; the user's edits go to the model through the same setters
// that code uses, so the same events run. Nothing in here knows any particular window.
//
// Kinds and their widgets: text box QLineEdit / QPlainTextEdit, label QLabel, check box
// QCheckBox, option button QRadioButton, list QListWidget, combo QComboBox, frame QGroupBox,
// button QPushButton, grid QTableWidget (fixed cells shaded and kept in view in panes beside
// the scrolling cells, merges as spans, the model moves the current cell), tab control a tab bar whose page controls show only on their page,
// rich text QTextEdit, shape and picture box painted widgets, menus a QMenuBar.
//
// Owned by QtHost; window code never sees it.

#include <QPointer>
#include <QWidget>
#include <map>

#include "platform/formkit/form.h"

class QMenuBar;
class QAction;

namespace pontivo::qtbind {

class QtHost;

class FormWindow : public QWidget, public formkit::FormObserver {
 public:
  FormWindow(formkit::Form& form, QtHost& host);
  ~FormWindow() override;

  formkit::Form* Model() const { return form_; }
  // The model is being unloaded: forget it (the window is deleted later).
  void Detach();
  // Places the window as the model says (start-up position) and shows it.
  void ShowModel(bool modal);
  // The widget of a control (nullptr for timers and menus).
  QWidget* WidgetOf(const formkit::Control& control) const;
  // The client area (below the menu bar), where the controls sit.
  QWidget* Client() const { return client_; }

  void ControlChanged(formkit::Control& control, formkit::Property what, int row, int col) override;
  void FormChanged(formkit::Property what) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildAll();
  QWidget* Create(formkit::Control& control);
  void Watch(QWidget* widget, formkit::Control& control);
  QWidget* ParentWidget(const formkit::Control& control) const;
  void Apply(formkit::Control& control, formkit::Property what, int row, int col);
  void ApplyCommon(formkit::Control& control, QWidget* w);
  void ApplyGeometry(formkit::Control& control, QWidget* w);
  void ApplyVisible(formkit::Control& control, QWidget* w);
  void ApplyColors(formkit::Control& control, QWidget* w);
  void ApplyKind(formkit::Control& control, QWidget* w, formkit::Property what, int row, int col);
  void ApplyGrid(formkit::FlexGrid& grid, QWidget* w, formkit::Property what, int row, int col);
  void ApplyGridCell(formkit::FlexGrid& grid, QWidget* w, int row, int col);
  void ApplyGridCurrent(formkit::FlexGrid& grid, QWidget* w);
  void ApplyGridSpans(formkit::FlexGrid& grid, QWidget* w);
  void BuildMenus();
  void ApplyMenu(formkit::MenuItem& item);
  void ApplyWindow();
  void ApplyWindowFlags();
  void LayoutClient();
  void UpdateTabOrder();
  bool HandleKey(formkit::Control& control, QObject* watched, QKeyEvent* event, bool press);
  bool HandleMouse(formkit::Control& control, QObject* watched, QEvent* event);
  bool HandleGridMouse(formkit::FlexGrid& grid, QObject* watched, QEvent* event);
  formkit::Control* Owner(QObject* object) const;

  formkit::Form* form_;
  QtHost& host_;
  QWidget* client_ = nullptr;
  QMenuBar* menu_bar_ = nullptr;
  std::map<const formkit::Control*, QWidget*> widgets_;
  std::map<const QObject*, formkit::Control*> owners_;
  std::map<const formkit::Control*, QAction*> actions_;
  // The control a mouse button was pressed on and not yet released (nullptr when none).
  formkit::Control* pressed_ = nullptr;
  int applying_ = 0;        // > 0 while the model is being copied to the widgets
  bool replaying_ = false;  // a key with a character changed by KeyPress is being delivered
  bool detached_ = false;
  bool placed_ = false;
};

}  // namespace pontivo::qtbind
