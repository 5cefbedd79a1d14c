/*
 * Mirrors one form model in Qt widgets and feeds the user's input back to it. Model changes arrive
 * through ControlChanged and FormChanged and are written out by the Apply functions; input arrives
 * through widget signals and the event filter, and the model may answer it with further changes.
 * The counter applying_ is above zero while the model is written out, so that signals caused by
 * this are not taken for input. A handler in the model can unload the form during a call; Detach
 * then clears form_ and the maps, so code after such a call has to test detached_ before it uses
 * them.
 */
#include "platform/qt/form_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <functional>

#include "platform/formkit/keys.h"
#include "platform/formkit/mnemonic.h"
#include "platform/qt/detail/convert.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_host.h"

namespace pontivo::qtbind {

using detail::Px;
using detail::Q;
using detail::S;
using formkit::Control;
using formkit::ControlKind;
using formkit::Property;

namespace {

// Runs a model call from a Qt signal or event: nothing may escape into Qt.
template <class F>
void Guard(F&& f) {
  formkit::detail::RunGuarded(std::forward<F>(f));
}

// Multi-line text boxes hold CR LF line ends like the platform; Qt edits hold LF.
QString ToEditText(const std::string& text) {
  QString s = Q(text);
  // CR LF to LF in one pass, in place (a report may be long).
  QChar* chars = s.data();
  const qsizetype n = s.size();
  // The write position kept never passes i, so no character is overwritten before it is read. Only
  // a CR directly before an LF is dropped: a, CR, LF, b has 4 characters and ends as a, LF, b with
  // 3, while a lone CR stays.
  qsizetype kept = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (chars[i] == QLatin1Char('\r') && i + 1 < n && chars[i + 1] == QLatin1Char('\n')) continue;
    chars[kept++] = chars[i];
  }
  s.truncate(kept);
  return s;
}
// Puts a long plain text into a text edit a piece at a time (pieces end at line ends), so that
// the text is never held whole in a second form beside the edit's own document.
void SetPlainTextInPieces(QTextEdit* edit, const std::string& text) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  if (text.size() <= kPiece) {
    edit->setPlainText(ToEditText(text));
    return;
  }
  QTextDocument* doc = edit->document();
  const bool undo = doc->isUndoRedoEnabled();
  // Undo is off while the pieces go in, so that the document does not record the insertions beside
  // its text; the earlier setting is put back at the end.
  doc->setUndoRedoEnabled(false);
  doc->clear();
  QTextCursor cursor(doc);
  // One edit block joins the insertions, so the change is reported once at the end and not after
  // each piece.
  cursor.beginEditBlock();
  for (std::size_t start = 0; start < text.size();) {
    // A piece ends just after the first line end at or past 1048576 bytes from its start, or at
    // the end of the text when none follows. Cutting there keeps CR and LF together and cannot
    // split a UTF-8 sequence, which matters because each piece is decoded by itself. A line longer
    // than the piece size goes in whole.
    std::size_t end = text.find('\n', std::min(start + kPiece, text.size()));
    end = end == std::string::npos ? text.size() : end + 1;
    cursor.insertText(ToEditText(text.substr(start, end - start)));
    start = end;
  }
  cursor.endEditBlock();
  doc->setUndoRedoEnabled(undo);
}

std::string FromEditText(const QString& text) {
  // The text must hold bare LF, as the edits return it; a CR LF already in it would become CR CR
  // LF.
  QString s = text;
  s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return S(s);
}

// A widget that paints from its control; forgets it when the window is detached.
class ModelWidget : public QWidget {
 public:
  explicit ModelWidget(Control& control, QWidget* parent) : QWidget(parent), control_(&control) {}
  void Forget() { control_ = nullptr; }

 protected:
  // Null once Forget has run. The paint code tests it, because a paint event can still come after
  // the model has been let go.
  Control* control_;
};

class ShapeWidget : public ModelWidget {
 public:
  ShapeWidget(formkit::Shape& shape, QWidget* parent) : ModelWidget(shape, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // shapes take no mouse input
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (control_ == nullptr) return;
    auto& shape = static_cast<formkit::Shape&>(*control_);
    using T = formkit::Shape::Type;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset lays the one-pixel pen over whole pixels and keeps it inside the
    // widget. A widget of 40 by 20 gives r a size of 39 by 19. For the square types the side is
    // then 19 and the left edge moves to 20 - 9.5 = 10.5, so the shape sits in the middle.
    QRectF r(0.5, 0.5, width() - 1.0, height() - 1.0);
    const T type = shape.ShapeType();
    if (type == T::kSquare || type == T::kCircle || type == T::kRoundedSquare) {
      const double side = std::min(r.width(), r.height());
      r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    p.setPen(QPen(detail::ToQColor(shape.BorderColor()), 1));
    p.setBrush(shape.Fill() == formkit::Shape::FillStyle::kSolid
                   ? QBrush(detail::ToQColor(shape.FillColor()))
                   : QBrush(Qt::NoBrush));
    switch (type) {
      case T::kOval:
      case T::kCircle:
        p.drawEllipse(r);
        break;
      case T::kRoundedRectangle:
      case T::kRoundedSquare: {
        const double radius = std::min(r.width(), r.height()) / 8;
        p.drawRoundedRect(r, radius, radius);
        break;
      }
      default:
        p.drawRect(r);
        break;
    }
  }
};

class PictureWidget : public ModelWidget {
 public:
  PictureWidget(formkit::PictureBox& picture, QWidget* parent) : ModelWidget(picture, parent) {
    setMouseTracking(true);  // MouseMove without a button, as the platform delivers it
  }
  // Width in pixels of the border that paintEvent draws; the two have to agree. ApplyGeometry adds
  // it to the position of the controls inside the picture box, whose model coordinates start
  // inside the border.
  int Border() const {
    return control_ != nullptr && static_cast<formkit::PictureBox*>(control_)->Border() !=
                                      formkit::BorderStyle::kNone
               ? 2
               : 0;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (control_ == nullptr) return;
    auto& pic = static_cast<formkit::PictureBox&>(*control_);
    QPainter p(this);
    p.fillRect(rect(), detail::ToQColor(pic.BackColor()));
    const int b = Border();
    if (b > 0) {
      p.setPen(QColor(160, 160, 160));
      p.drawRect(0, 0, width() - 1, height() - 1);
      p.setPen(QColor(105, 105, 105));
      p.drawLine(1, 1, width() - 2, 1);
      p.drawLine(1, 1, 1, height() - 2);
    }
    const QRect client(b, b, width() - 2 * b, height() - 2 * b);
    // From here on painting stays inside the border, so a picture larger than the box cannot cover
    // it.
    p.setClipRect(client);
    if (!pic.Picture().empty()) {
      // The image is read only when the picture name changes, not at each paint. A file that
      // cannot be loaded leaves a null pixmap, which is skipped below and not tried again while
      // the name stays the same.
      if (loaded_ != pic.Picture()) {
        loaded_ = pic.Picture();
        pixmap_ = QPixmap(Q(loaded_));
      }
      if (!pixmap_.isNull()) {
        if (pic.Stretch()) {
          p.drawPixmap(client, pixmap_);
        } else {
          p.drawPixmap(client.topLeft(), pixmap_);
        }
      }
    }
    // Moves the origin to the corner inside the border for the model's drawing. This has to follow
    // the picture, whose client rectangle already contains b and would otherwise be shifted twice.
    p.translate(b, b);
    QtCanvas canvas(p, pic.ScaleWidth(), pic.ScaleHeight(), &layers_);
    pic.Render(canvas);
  }

 private:
  std::string loaded_;
  QPixmap pixmap_;
  LayerImages layers_;  // the layers of the drawing, kept as images between paints
};

// A row of tab buttons over a framed page area; the page controls are children of this
// widget and are shown only on their page.
class TabPanel : public QWidget {
 public:
  explicit TabPanel(QWidget* parent) : QWidget(parent), bar_(new QTabBar(this)) {
    bar_->setDrawBase(false);
    bar_->setExpanding(true);
    bar_->setUsesScrollButtons(false);
  }
  QTabBar* Bar() const { return bar_; }
  void SetBarHeight(int px) {
    bar_height_ = px;
    LayoutBar();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { LayoutBar(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // The frame starts on the last pixel row of the bar, and drawRect reaches one pixel beyond the
    // height it is given. A panel 100 high with a bar of 20 gets a frame from 19 with a height of
    // 80, which puts its lower line at 99, the last row.
    p.drawRect(0, bar_height_ - 1, width() - 1, height() - bar_height_);
  }

 private:
  void LayoutBar() { bar_->setGeometry(0, 0, width(), bar_height_); }

  QTabBar* bar_;
  int bar_height_ = 20;
};

// A view over the grid's items that shows some of its fixed cells in a margin of the grid and
// follows the grid's scrolling along one direction only. It takes no focus and no input of its
// own: the window's event filter gives its mouse to the grid's model, and the grid forwards
// the wheel.
class FrozenPane : public QTableView {
 public:
  FrozenPane(QTableView* table, bool follows_rows, bool follows_cols)
      : QTableView(table), table_(table), follows_rows_(follows_rows), follows_cols_(follows_cols) {
    // The panes share the table's model, so a text, colour or font that ApplyGridCell writes once
    // shows in all the views. Sizes and spans belong to the single view and have to be set on each
    // of Views().
    setModel(table->model());
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setFrameShape(QFrame::NoFrame);
    // The scroll bars are hidden but still work: Follow moves the pane through them. Scrolling by
    // item, set below, gives them the same unit as the table's, so a value can be copied as it
    // stands.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setAutoScroll(false);
    setWordWrap(false);
    hide();
  }
  // Takes the grid's scroll position along the directions this pane follows.
  void Follow() {
    if (follows_rows_) verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
    if (follows_cols_) horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value());
  }

 protected:
  void updateGeometries() override {
    // The base call sets new ranges for the scroll bars and may move them, so the position is
    // taken from the table again afterwards.
    QTableView::updateGeometries();
    Follow();
  }

 private:
  QTableView* table_;
  bool follows_rows_;
  bool follows_cols_;
};

// The grid's widget. Fixed rows and columns stay in view while the other cells scroll, as a
// flex grid's headings do: the table itself hides its fixed rows and columns and shows the
// scrolling cells in its viewport, and three panes over the same items sit in the table's
// margins above and to the left of the viewport: the fixed rows (following the table
// sideways), the fixed columns (following it up and down) and the corner where they meet.
// With ScrollPerItem a scroll value v puts scrolling row FixedRows + v at the viewport's top.
class GridWidget : public QTableWidget {
 public:
  explicit GridWidget(QWidget* parent)
      : QTableWidget(parent),
        top_(new FrozenPane(this, false, true)),
        left_(new FrozenPane(this, true, false)),
        corner_(new FrozenPane(this, false, false)) {
    // Wheel events arrive at a pane's viewport and not at the pane itself, so the filter goes
    // there. The table's own viewport is watched for its changes of size.
    for (FrozenPane* pane : {top_, left_, corner_}) pane->viewport()->installEventFilter(this);
    viewport()->installEventFilter(this);
    setCornerButtonEnabled(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, left_, &FrozenPane::Follow);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, top_, &FrozenPane::Follow);
  }

  // The table and its panes, each of which takes the same column widths, row heights and spans.
  std::vector<QTableView*> Views() { return {this, top_, left_, corner_}; }

  // The view whose viewport is `object` (the table's or a pane's), else nullptr.
  QTableView* ViewOfViewport(const QObject* object) {
    for (QTableView* v : Views()) {
      if (v->viewport() == object) return v;
    }
    return nullptr;
  }

  // Told the height of the scrolling cells' area (the viewport) in pixels whenever the table
  // lays itself out.
  void OnCellAreaHeight(std::function<void(int px)> told) { told_height_ = std::move(told); }

  // Fixes the first `rows` rows (`height` pixels together) and the first `cols` columns
  // (`width` pixels) in view.
  void SetFixed(int rows, int cols, int height, int width) {
    const int row_count = rowCount();
    const int col_count = columnCount();
    // Runs to the larger of the new and the previous count, so that rows no longer fixed come
    // back: going from 2 fixed rows to 1 visits rows 0 and 1, hides 0 and shows 1. The left pane
    // hides the same rows as the table, and the top pane the same columns, which is why equal
    // scroll values show equal cells in both.
    for (int r = 0; r < row_count && r < std::max(rows, fixed_rows_); ++r) {
      setRowHidden(r, r < rows);
      left_->setRowHidden(r, r < rows);
    }
    for (int c = 0; c < col_count && c < std::max(cols, fixed_cols_); ++c) {
      setColumnHidden(c, c < cols);
      top_->setColumnHidden(c, c < cols);
    }
    fixed_rows_ = rows;
    fixed_cols_ = cols;
    fixed_height_ = rows > 0 ? height : 0;
    fixed_width_ = cols > 0 ? width : 0;
    // The table keeps the room for the panes as it keeps room for its headers: the headers,
    // sized to the fixed cells, lie under the panes and are never seen.
    horizontalHeader()->setFixedHeight(fixed_height_);
    horizontalHeader()->setVisible(fixed_height_ > 0);
    verticalHeader()->setFixedWidth(fixed_width_);
    verticalHeader()->setVisible(fixed_width_ > 0);
    // Called directly so that the margins and the panes fit the new header sizes at once and not
    // at the next layout.
    updateGeometries();
  }

 protected:
  void updateGeometries() override {
    // The base call sets the margins and with them the place of the viewport, which PlacePanes
    // reads, so it has to come first.
    QTableWidget::updateGeometries();
    PlacePanes();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == viewport()) {
      // The viewport changes size when a scroll bar comes or goes.
      if (event->type() == QEvent::Resize) PlacePanes();
    } else if (event->type() == QEvent::Wheel && watched != this &&
               ViewOfViewport(watched) != nullptr) {
      // The wheel over a pane scrolls the table, as it does over the table's own cells.
      QCoreApplication::sendEvent(viewport(), event);
      // Reported as handled, or the pane would react to the wheel as well and lose its place
      // beside the table.
      return true;
    }
    // The table's own filter watches its scroll bars too.
    return QTableWidget::eventFilter(watched, event);
  }

 private:
  void PlacePanes() {
    // The panes are placed from the viewport's rectangle. With the viewport at (60, 20), 60 pixels
    // of fixed columns and 20 of fixed rows, the top pane starts at (60, 0), the left one at (0,
    // 20) and the corner at (0, 0).
    const QRect vp = viewport()->geometry();
    const int w = fixed_width_;
    const int h = fixed_height_;
    top_->setGeometry(vp.left(), vp.top() - h, vp.width(), h);
    left_->setGeometry(vp.left() - w, vp.top(), w, vp.height());
    corner_->setGeometry(vp.left() - w, vp.top() - h, w, h);
    top_->setVisible(h > 0);
    left_->setVisible(w > 0);
    corner_->setVisible(h > 0 && w > 0);
    top_->Follow();
    left_->Follow();
    if (told_height_) told_height_(vp.height());
  }

  FrozenPane* top_;
  FrozenPane* left_;
  FrozenPane* corner_;
  int fixed_rows_ = 0;
  int fixed_cols_ = 0;
  int fixed_height_ = 0;
  int fixed_width_ = 0;
  std::function<void(int px)> told_height_;
};

// The kinds whose background is the palette's Base role and whose text is its Text role.
// ApplyColors chooses the roles by this and leaves the auto-fill setting of these widgets alone.
bool IsEditLike(ControlKind kind) {
  return kind == ControlKind::kTextBox || kind == ControlKind::kListBox ||
         kind == ControlKind::kComboBox || kind == ControlKind::kGrid ||
         kind == ControlKind::kRichTextBox;
}

Qt::Alignment LabelAlignment(formkit::Alignment a) {
  switch (a) {
    case formkit::Alignment::kRight:
      return Qt::AlignRight;
    case formkit::Alignment::kCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

}  // namespace

// ---- Construction -----------------------------------------------------------------------------

FormWindow::FormWindow(formkit::Form& form, QtHost& host)
    : QWidget(nullptr), form_(&form), host_(host) {
  client_ = new QWidget(this);
  client_->setAutoFillBackground(true);
  BuildAll();
  // The window becomes the observer only when its widgets stand, so no change notice reaches a
  // half-built window.
  form.SetObserver(this);
}

FormWindow::~FormWindow() {
  // The observer is cleared only while it is still this window; the form may have been given
  // another one.
  if (!detached_ && form_ != nullptr && form_->Observer() == this) form_->SetObserver(nullptr);
}

void FormWindow::Detach() {
  if (detached_) return;
  // The flag goes up before anything is taken down, so that signals and events raised on the way,
  // by the hide at the end for example, are dropped. The widgets stay alive, and their signal
  // handlers still hold references to the controls; they test this flag before using them. A
  // second call does nothing.
  detached_ = true;
  if (form_ != nullptr && form_->Observer() == this) form_->SetObserver(nullptr);
  for (auto& [control, widget] : widgets_) {
    if (auto* mw = dynamic_cast<ModelWidget*>(widget)) mw->Forget();
  }
  widgets_.clear();
  owners_.clear();
  actions_.clear();
  pressed_ = nullptr;
  form_ = nullptr;
  hide();
}

void FormWindow::BuildAll() {
  // Widgets are made in a first pass and filled in a second. A control whose container has no
  // widget yet gets client_ as its parent at first, and Apply with kAll moves it into its
  // container later, so a control may come before its container in the form's list. The tab order
  // needs the widgets and ApplyWindow the menu bar, so both come at the end.
  ++applying_;
  ApplyWindowFlags();
  std::vector<Control*> made;
  for (Control* c : form_->Controls()) {
    if (c->Kind() == ControlKind::kTimer || c->Kind() == ControlKind::kMenu) continue;
    Create(*c);
    made.push_back(c);
  }
  BuildMenus();
  for (Control* c : made) Apply(*c, Property::kAll, -1, -1);
  UpdateTabOrder();
  ApplyWindow();
  --applying_;
}

QWidget* FormWindow::ParentWidget(const Control& control) const {
  if (const Control* container = control.Container()) {
    auto it = widgets_.find(container);
    if (it != widgets_.end()) return it->second;
  }
  return client_;
}

QWidget* FormWindow::WidgetOf(const Control& control) const {
  auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

Control* FormWindow::Owner(QObject* object) const {
  auto it = owners_.find(object);
  return it == owners_.end() ? nullptr : it->second;
}

void FormWindow::Watch(QWidget* widget, Control& control) {
  // Inner parts such as the viewport of an edit or the line edit of a combo box receive events in
  // the widget's place, so they are filtered and mapped to the same control. This has to run while
  // the widget holds no other control's widget, or that one would be mapped to this control too.
  widget->installEventFilter(this);
  owners_[widget] = &control;
  for (QWidget* child : widget->findChildren<QWidget*>()) {
    child->installEventFilter(this);
    owners_[child] = &control;
  }
}

QWidget* FormWindow::Create(Control& c) {
  QWidget* parent = ParentWidget(c);
  QWidget* w = nullptr;
  // Signals sent while the model is being written out are echoes, and after Detach the controls
  // may be gone; the handlers below drop both.
  auto busy = [this] { return applying_ > 0 || detached_; };
  switch (c.Kind()) {
    case ControlKind::kTextBox: {
      auto& t = static_cast<formkit::TextBox&>(c);
      if (t.MultiLine()) {
        auto* e = new QPlainTextEdit(parent);
        connect(e, &QPlainTextEdit::textChanged, this, [this, busy, e, &t] {
          if (busy()) return;
          Guard([&] { t.UserSetText(FromEditText(e->toPlainText()), e->textCursor().position()); });
        });
        connect(e, &QPlainTextEdit::cursorPositionChanged, this, [busy, e, &t] {
          if (busy()) return;
          const QTextCursor cur = e->textCursor();
          t.UserSetSelection(cur.selectionStart(), cur.selectionEnd() - cur.selectionStart());
        });
        w = e;
      } else {
        auto* e = new QLineEdit(parent);
        // textEdited is not sent for setText, so a text written by the model does not come back as
        // typing.
        connect(e, &QLineEdit::textEdited, this, [this, busy, e, &t](const QString& s) {
          if (busy()) return;
          Guard([&] { t.UserSetText(S(s), e->cursorPosition()); });
        });
        connect(e, &QLineEdit::cursorPositionChanged, this, [busy, e, &t] {
          if (busy()) return;
          // The cursor is not always the start of the selection: after dragging from 2 to 6 it
          // stands at 6, while the model gets start 2 and length 4.
          if (e->hasSelectedText()) {
            t.UserSetSelection(e->selectionStart(), static_cast<int>(e->selectedText().size()));
          } else {
            t.UserSetSelection(e->cursorPosition(), 0);
          }
        });
        connect(e, &QLineEdit::selectionChanged, this, [busy, e, &t] {
          if (busy() || !e->hasSelectedText()) return;
          t.UserSetSelection(e->selectionStart(), static_cast<int>(e->selectedText().size()));
        });
        w = e;
      }
      break;
    }
    case ControlKind::kLabel: {
      auto* l = new QLabel(parent);
      l->setTextFormat(Qt::PlainText);
      l->setWordWrap(true);
      w = l;
      break;
    }
    case ControlKind::kCheckBox: {
      auto* b = new QCheckBox(parent);
      // The third state shows a model value that is neither 0 nor 1. A click alone would walk the
      // box through all three states; here the model sets the value in Click, and Apply then
      // writes it over what the widget chose.
      b->setTristate(true);
      auto& cb = static_cast<formkit::CheckBox&>(c);
      connect(b, &QCheckBox::clicked, this, [this, busy, &cb] {
        if (busy()) return;
        Guard([&] { cb.Click(); });
        if (!detached_) Apply(cb, Property::kValue, -1, -1);
      });
      w = b;
      break;
    }
    case ControlKind::kOptionButton: {
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);  // the model keeps the group exclusive
      auto& ob = static_cast<formkit::OptionButton&>(c);
      connect(b, &QRadioButton::clicked, this, [this, busy, &ob] {
        if (busy()) return;
        // The widget has already checked itself by now, so the model's value is written back
        // afterwards to make the two agree.
        Guard([&] { ob.Click(); });
        if (!detached_) Apply(ob, Property::kValue, -1, -1);
      });
      w = b;
      break;
    }
    case ControlKind::kListBox: {
      auto* l = new QListWidget(parent);
      auto& lb = static_cast<formkit::ListBox&>(c);
      connect(l, &QListWidget::currentRowChanged, this, [busy, &lb](int row) {
        // Row -1 stands for no current item and is passed on; a row the model does not have is
        // dropped.
        if (busy() || row < -1 || row >= lb.ListCount()) return;
        Guard([&] { lb.SetListIndex(row); });
      });
      w = l;
      break;
    }
    case ControlKind::kComboBox: {
      auto* b = new QComboBox(parent);
      auto& cb = static_cast<formkit::ComboBox&>(c);
      b->setEditable(cb.ComboStyle() != formkit::ComboBox::Style::kDropdownList);
      b->setInsertPolicy(QComboBox::NoInsert);
      // activated is sent when the user picks an item, also when it is the same one again, but not
      // when code sets the index.
      connect(b, &QComboBox::activated, this, [busy, &cb](int index) {
        if (busy() || index < -1 || index >= cb.ListCount()) return;
        Guard([&] { cb.SetListIndex(index); });
      });
      if (QLineEdit* e = b->lineEdit()) {
        connect(e, &QLineEdit::textEdited, this, [busy, &cb](const QString& s) {
          if (busy()) return;
          Guard([&] { cb.UserSetText(S(s)); });
        });
      }
      w = b;
      break;
    }
    case ControlKind::kFrame:
      w = new QGroupBox(parent);
      break;
    case ControlKind::kCommandButton: {
      auto* b = new QPushButton(parent);
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [busy, &c] {
        if (busy()) return;
        Guard([&] { c.Click(); });
      });
      w = b;
      break;
    }
    case ControlKind::kGrid: {
      auto* t = new GridWidget(parent);
      t->horizontalHeader()->hide();
      t->verticalHeader()->hide();
      t->horizontalHeader()->setMinimumSectionSize(0);
      t->verticalHeader()->setMinimumSectionSize(0);
      t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
      t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
      t->setEditTriggers(QAbstractItemView::NoEditTriggers);
      t->setSelectionMode(QAbstractItemView::ExtendedSelection);
      t->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
      t->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
      t->setAutoScroll(false);
      t->setWordWrap(false);
      t->setFocusPolicy(Qt::StrongFocus);
      auto& g = static_cast<formkit::FlexGrid&>(c);
      // The scroll bar counts from the first scrolling row, the model from row 0: with 2 fixed
      // rows a value of 5 is row 7. ApplyGridCurrent does the reverse.
      connect(t->verticalScrollBar(), &QScrollBar::valueChanged, this, [busy, &g](int value) {
        if (busy()) return;
        Guard([&] { g.UserScroll(value + g.FixedRows()); });
      });
      // There is no test of applying_ here: the table also lays itself out while the model is
      // being applied, and the height it ends with then has to reach the model too.
      t->OnCellAreaHeight([this, &g](int px) {
        if (!detached_) g.UserCellAreaHeight(detail::Twips(px));
      });
      w = t;
      break;
    }
    case ControlKind::kTabControl: {
      auto* panel = new TabPanel(parent);
      auto& tc = static_cast<formkit::TabControl&>(c);
      connect(panel->Bar(), &QTabBar::currentChanged, this, [busy, &tc](int index) {
        if (busy() || index < 0 || index >= tc.Tabs()) return;
        Guard([&] { tc.SetTab(index); });
      });
      w = panel;
      break;
    }
    case ControlKind::kRichTextBox: {
      auto* e = new QTextEdit(parent);
      // Pasted text comes in plain, because only plain text is handed back to the model from here.
      e->setAcceptRichText(false);
      auto& rb = static_cast<formkit::RichTextBox&>(c);
      connect(e, &QTextEdit::textChanged, this, [busy, e, &rb] {
        if (busy()) return;
        Guard([&] { rb.UserSetText(FromEditText(e->toPlainText())); });
      });
      connect(e, &QTextEdit::cursorPositionChanged, this, [busy, e, &rb] {
        if (busy()) return;
        const QTextCursor cur = e->textCursor();
        rb.UserSetSelection(cur.selectionStart(), cur.selectionEnd() - cur.selectionStart());
      });
      w = e;
      break;
    }
    case ControlKind::kShape:
      w = new ShapeWidget(static_cast<formkit::Shape&>(c), parent);
      break;
    case ControlKind::kPictureBox:
      w = new PictureWidget(static_cast<formkit::PictureBox&>(c), parent);
      break;
    case ControlKind::kTimer:
    case ControlKind::kMenu:
      return nullptr;
  }
  w->setObjectName(Q(c.FullName()));
  // The entry has to exist before child controls are applied, since ParentWidget finds a
  // container's widget through it.
  widgets_[&c] = w;
  Watch(w, c);
  // Graphical controls are drawn on their container, beneath every windowed control.
  if (c.Kind() == ControlKind::kLabel || c.Kind() == ControlKind::kShape) w->lower();
  return w;
}

// ---- Model -> widgets -------------------------------------------------------------------------

void FormWindow::ControlChanged(Control& control, Property what, int row, int col) {
  if (detached_) return;
  Apply(control, what, row, col);
}

void FormWindow::FormChanged(Property what) {
  if (detached_) return;
  ++applying_;
  if (what == Property::kStyle) {
    // Changing a window's flags hides it in Qt, so its visibility is noted before and restored
    // after.
    const bool was_visible = isVisible();
    ApplyWindowFlags();
    if (was_visible) show();
  }
  if (what == Property::kGeometry) {
    move(Px(form_->Left()), Px(form_->Top()));
  }
  ApplyWindow();
  --applying_;
}

void FormWindow::Apply(Control& c, Property what, int row, int col) {
  if (detached_) return;
  if (c.Kind() == ControlKind::kMenu) {
    ApplyMenu(static_cast<formkit::MenuItem&>(c));
    // A top-level menu that appears or vanishes can switch the whole menu bar on or off, and the
    // window's height depends on the bar.
    if (c.Container() == nullptr && what == Property::kVisible) ApplyWindow();
    return;
  }
  auto it = widgets_.find(&c);
  if (it == widgets_.end()) return;
  QWidget* w = it->second;
  // A count and not a flag, because Apply also runs inside BuildAll, where the state has to last
  // beyond the single call. The blocker below silences only the widget itself; inner parts such as
  // scroll bars still send signals, which the handlers drop by this count.
  ++applying_;
  {
    QSignalBlocker block(w);
    if (what == Property::kAll && c.Kind() == ControlKind::kTextBox &&
        (dynamic_cast<QPlainTextEdit*>(w) != nullptr) !=
            static_cast<formkit::TextBox&>(c).MultiLine()) {
      // Single- and multi-line boxes are different widgets: make the other one.
      for (QWidget* child : w->findChildren<QWidget*>()) owners_.erase(child);
      // The old widget leaves both maps before Create enters the new one, so events it still gets
      // find no control. It is deleted later and not at once, because one of its own signals or
      // events may be under way.
      owners_.erase(w);
      widgets_.erase(&c);
      w->hide();
      w->deleteLater();
      w = Create(c);
    }
    switch (what) {
      case Property::kGeometry:
        ApplyGeometry(c, w);
        break;
      case Property::kVisible:
        ApplyVisible(c, w);
        break;
      case Property::kEnabled:
        w->setEnabled(c.Enabled());
        break;
      case Property::kToolTip:
        w->setToolTip(Q(c.ToolTipText()));
        break;
      case Property::kFocus:
        // While the window is not shown, the focus stays in the model; ShowModel passes it to the
        // widget.
        if (isVisible()) w->setFocus(Qt::OtherFocusReason);
        break;
      case Property::kFont:
        w->setFont(detail::ToQFont(c.Font()));
        // Grid cells hold their own font, so setting it on the widget is not enough and ApplyKind
        // writes the cells again. The geometry follows, because a control without a size is
        // measured with the new font.
        ApplyKind(c, w, what, row, col);
        ApplyGeometry(c, w);
        break;
      case Property::kColors:
        ApplyColors(c, w);
        ApplyKind(c, w, what, row, col);
        break;
      case Property::kAll:
        // This happens when a control was made before its container. setParent hides the widget,
        // so it is shown again here, and ApplyVisible below sets the final state.
        if (w->parentWidget() != ParentWidget(c)) {
          w->setParent(ParentWidget(c));
          w->show();
        }
        w->setFont(detail::ToQFont(c.Font()));
        ApplyColors(c, w);
        ApplyKind(c, w, what, row, col);
        ApplyGeometry(c, w);
        ApplyVisible(c, w);
        w->setEnabled(c.Enabled());
        w->setToolTip(Q(c.ToolTipText()));
        break;
      default:
        ApplyKind(c, w, what, row, col);
        // The automatic size depends on the caption, so it is measured again after the new content
        // is in.
        if (c.Kind() == ControlKind::kLabel && (c.Width() == 0 || c.Height() == 0)) {
          ApplyGeometry(c, w);
        }
        break;
    }
  }
  --applying_;
}

void FormWindow::ApplyGeometry(Control& c, QWidget* w) {
  int x = Px(c.Left());
  int y = Px(c.Top());
  if (const Control* container = c.Container();
      container != nullptr && container->Kind() == ControlKind::kPictureBox) {
    // Example: in a picture box with a border of 2 pixels, Left 300 and Top 150 twips give 20 + 2
    // = 22 and 10 + 2 = 12 pixels.
    if (auto* pw = dynamic_cast<PictureWidget*>(WidgetOf(*container))) {
      x += pw->Border();
      y += pw->Border();
    }
  }
  // A control without a size takes the size of its contents, as an auto-sized label does.
  const QSize hint = w->sizeHint();
  const int width = c.Width() > 0 ? Px(c.Width()) : hint.width();
  const int height = c.Height() > 0 ? Px(c.Height()) : hint.height();
  w->setGeometry(x, y, width, height);
}

void FormWindow::ApplyVisible(Control& c, QWidget* w) {
  bool visible = c.Visible();
  if (const Control* container = c.Container();
      container != nullptr && container->Kind() == ControlKind::kTabControl && c.TabPage() >= 0) {
    // A control on a page shows only if it is visible itself and its page is the current one; a
    // negative TabPage skips this test. The result changes with the tab although the control's own
    // Visible does not, so ApplyKind runs this for the children after a change of tab.
    visible = visible && static_cast<const formkit::TabControl*>(container)->Tab() == c.TabPage();
  }
  w->setVisible(visible);
}

void FormWindow::ApplyColors(Control& c, QWidget* w) {
  // Starting from the widget's present palette leaves the roles not named here as they are.
  QPalette pal = w->palette();
  const QColor back = detail::ToQColor(c.BackColor());
  const QColor fore = detail::ToQColor(c.ForeColor());
  // Backgrounds look the same whatever the state; texts of a disabled control turn grey, as
  // the classic controls show it.
  auto background = [&pal](QPalette::ColorRole role, const QColor& color) {
    pal.setColor(role, color);
  };
  auto text = [&pal](QPalette::ColorRole role, const QColor& color) {
    pal.setColor(QPalette::Active, role, color);
    pal.setColor(QPalette::Inactive, role, color);
    pal.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
  };
  if (IsEditLike(c.Kind())) {
    background(QPalette::Base, back);
    text(QPalette::Text, fore);
    if (c.Kind() == ControlKind::kComboBox) {
      background(QPalette::Button, back);
      text(QPalette::ButtonText, fore);
    }
  } else if (c.Kind() == ControlKind::kCommandButton) {
    background(QPalette::Button, back);
    text(QPalette::ButtonText, fore);
  } else {
    background(QPalette::Window, back);
    text(QPalette::WindowText, fore);
    // Check boxes and option buttons fill their background with the button colour.
    if (c.Kind() == ControlKind::kCheckBox || c.Kind() == ControlKind::kOptionButton) {
      background(QPalette::Button, back);
    }
  }
  if (c.Kind() == ControlKind::kGrid) {
    // For a grid, Base colours the empty area past the last cell, so it replaces the back colour
    // set above; the cells get theirs in ApplyGridCell.
    pal.setColor(QPalette::Base,
                 detail::ToQColor(static_cast<formkit::FlexGrid&>(c).BackColorBkg()));
  }
  w->setPalette(pal);
  const bool opaque =
      c.Kind() == ControlKind::kFrame || c.Kind() == ControlKind::kCheckBox ||
      c.Kind() == ControlKind::kOptionButton || c.Kind() == ControlKind::kTabControl ||
      (c.Kind() == ControlKind::kLabel &&
       static_cast<formkit::Label&>(c).Background() == formkit::Label::BackStyle::kOpaque);
  if (!IsEditLike(c.Kind())) w->setAutoFillBackground(opaque);
}

void FormWindow::ApplyKind(Control& c, QWidget* w, Property what, int row, int col) {
  const bool all = what == Property::kAll;
  switch (c.Kind()) {
    case ControlKind::kTextBox: {
      auto& t = static_cast<formkit::TextBox&>(c);
      if (auto* e = dynamic_cast<QLineEdit*>(w)) {
        if (all || what == Property::kStyle) {
          e->setReadOnly(t.Locked());
          // A model length of 0 means no limit of its own; 32767 is the default limit of a Qt line
          // edit.
          e->setMaxLength(t.MaxLength() > 0 ? t.MaxLength() : 32767);
          e->setEchoMode(t.PasswordChar().empty() ? QLineEdit::Normal : QLineEdit::Password);
          e->setAlignment(LabelAlignment(t.TextAlignment()) | Qt::AlignVCenter);
          e->setFrame(t.Border() != formkit::BorderStyle::kNone);
        }
        if (all || what == Property::kText || what == Property::kSelection) {
          const QString text = Q(t.Text());
          // setText moves the cursor and empties the undo history, so a text that is already
          // there, as after the user's own typing, is not set again.
          if (e->text() != text) e->setText(text);
          if (t.SelLength() > 0) {
            e->setSelection(t.SelStart(), t.SelLength());
          } else {
            e->setCursorPosition(t.SelStart());
          }
        }
      } else if (auto* e = dynamic_cast<QPlainTextEdit*>(w)) {
        if (all || what == Property::kStyle) {
          e->setReadOnly(t.Locked());
          const auto bars = t.ScrollBarStyle();
          using SB = formkit::TextBox::ScrollBars;
          e->setVerticalScrollBarPolicy(bars == SB::kVertical || bars == SB::kBoth
                                            ? Qt::ScrollBarAlwaysOn
                                            : Qt::ScrollBarAlwaysOff);
          e->setHorizontalScrollBarPolicy(bars == SB::kHorizontal || bars == SB::kBoth
                                              ? Qt::ScrollBarAlwaysOn
                                              : Qt::ScrollBarAlwaysOff);
          // Lines wrap at the width of the box unless it has a horizontal scroll bar to reach
          // their ends.
          e->setLineWrapMode(bars == SB::kHorizontal || bars == SB::kBoth
                                 ? QPlainTextEdit::NoWrap
                                 : QPlainTextEdit::WidgetWidth);
        }
        if (all || what == Property::kText || what == Property::kSelection) {
          const QString text = ToEditText(t.Text());
          if (e->toPlainText() != text) e->setPlainText(text);
          QTextCursor cur = e->textCursor();
          // Both ends are cut to the length of the text, because a cursor refuses a position past
          // the end: with 10 characters, start 8 and length 5 select 8 to 10. The first call sets
          // the anchor, and the second moves only the cursor, which makes the selection.
          cur.setPosition(std::min(t.SelStart(), static_cast<int>(text.size())));
          cur.setPosition(std::min(t.SelStart() + t.SelLength(), static_cast<int>(text.size())),
                          QTextCursor::KeepAnchor);
          e->setTextCursor(cur);
          if (what == Property::kText) e->ensureCursorVisible();
        }
      }
      break;
    }
    case ControlKind::kLabel: {
      auto& l = static_cast<formkit::Label&>(c);
      auto* q = static_cast<QLabel*>(w);
      // A QLabel without a buddy shows an ampersand as it stands, so the label gets the parsed
      // text without the mnemonic mark.
      q->setText(Q(formkit::ParseMnemonic(l.Caption()).text));
      // A label with a width wraps its words in it; one without grows with its text.
      q->setWordWrap(l.Width() > 0);
      q->setAlignment(LabelAlignment(l.TextAlignment()) | Qt::AlignTop);
      if (l.Border() == formkit::BorderStyle::kNone) {
        q->setFrameStyle(QFrame::NoFrame);
      } else {
        q->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        q->setLineWidth(1);
      }
      break;
    }
    case ControlKind::kCheckBox: {
      auto& cb = static_cast<formkit::CheckBox&>(c);
      auto* q = static_cast<QCheckBox*>(w);
      q->setText(Q(cb.Caption()));
      q->setCheckState(cb.Value() == 0   ? Qt::Unchecked
                       : cb.Value() == 1 ? Qt::Checked
                                         : Qt::PartiallyChecked);
      break;
    }
    case ControlKind::kOptionButton: {
      auto& ob = static_cast<formkit::OptionButton&>(c);
      auto* q = static_cast<QRadioButton*>(w);
      q->setText(Q(ob.Caption()));
      q->setChecked(ob.Value());
      break;
    }
    case ControlKind::kListBox: {
      auto& lb = static_cast<formkit::ListBox&>(c);
      auto* q = static_cast<QListWidget*>(w);
      if (all || what == Property::kList) {
        q->clear();
        for (const auto& item : lb.Items()) q->addItem(Q(item));
      }
      // Clearing the list drops the current row, so it is set after the items are in; -1 leaves no
      // row current.
      q->setCurrentRow(lb.ListIndex());
      break;
    }
    case ControlKind::kComboBox: {
      auto& cb = static_cast<formkit::ComboBox&>(c);
      auto* q = static_cast<QComboBox*>(w);
      if (all) q->setEditable(cb.ComboStyle() != formkit::ComboBox::Style::kDropdownList);
      if (all || what == Property::kList) {
        q->clear();
        for (const auto& item : cb.Items()) q->addItem(Q(item));
      }
      // The index has to come before the text, because setting it changes the edit part. With
      // index -1 and the text abc the edit is emptied here and then filled with abc.
      q->setCurrentIndex(cb.ListIndex());
      if (q->isEditable() && q->currentText() != Q(cb.Text())) q->setEditText(Q(cb.Text()));
      break;
    }
    case ControlKind::kFrame: {
      auto& f = static_cast<formkit::Frame&>(c);
      auto* q = static_cast<QGroupBox*>(w);
      q->setTitle(Q(f.Caption()));
      q->setStyleSheet(f.Border() == formkit::BorderStyle::kNone
                           ? QStringLiteral("QGroupBox { border: none; }")
                           : QString());
      break;
    }
    case ControlKind::kCommandButton: {
      auto& b = static_cast<formkit::CommandButton&>(c);
      auto* q = static_cast<QPushButton*>(w);
      q->setText(Q(b.Caption()));
      q->setDefault(b.IsDefault());
      break;
    }
    case ControlKind::kGrid:
      ApplyGrid(static_cast<formkit::FlexGrid&>(c), w, what, row, col);
      break;
    case ControlKind::kTabControl: {
      auto& tc = static_cast<formkit::TabControl&>(c);
      auto* panel = static_cast<TabPanel*>(w);
      QTabBar* bar = panel->Bar();
      // Adding and removing tabs can change the current one, and the bar then sends
      // currentChanged. The blocker in Apply is set on the panel and does not silence the bar.
      QSignalBlocker block(bar);
      while (bar->count() > tc.Tabs()) bar->removeTab(bar->count() - 1);
      while (bar->count() < tc.Tabs()) bar->addTab(QString());
      for (int i = 0; i < tc.Tabs(); ++i) bar->setTabText(i, Q(tc.TabCaption(i)));
      bar->setCurrentIndex(tc.Tab());
      panel->SetBarHeight(Px(tc.TabHeight()));
      if (what == Property::kTab) {
        for (Control* child : form_->Controls()) {
          if (child->Container() != &tc) continue;
          if (QWidget* cw = WidgetOf(*child)) ApplyVisible(*child, cw);
        }
      }
      break;
    }
    case ControlKind::kRichTextBox: {
      auto& rb = static_cast<formkit::RichTextBox&>(c);
      auto* q = static_cast<QTextEdit*>(w);
      if (all || what == Property::kStyle) q->setReadOnly(rb.Locked());
      if (all || what == Property::kText) {
        // A plain text goes in as it is: reading its rich text back into HTML would take many
        // times the memory of a long report.
        if (rb.PlainOnly()) {
          SetPlainTextInPieces(q, rb.TextRef());
        } else {
          q->setHtml(Q(formkit::CurrentRtfInterpreter().Html(rb.TextRTF())));
        }
      }
      if (all || what == Property::kText || what == Property::kSelection) {
        QTextCursor cur = q->textCursor();
        // A document counts its closing paragraph separator as a character, so the last valid
        // position is one less: abc counts 4 and gives 3, an empty document gives 0.
        const int n = q->document()->characterCount() - 1;
        cur.setPosition(std::min(rb.SelStart(), n));
        cur.setPosition(std::min(rb.SelStart() + rb.SelLength(), n), QTextCursor::KeepAnchor);
        q->setTextCursor(cur);
      }
      break;
    }
    case ControlKind::kShape:
    case ControlKind::kPictureBox:
      // These widgets read the model while painting, so a change needs no more than a new paint.
      w->update();
      break;
    case ControlKind::kTimer:
    case ControlKind::kMenu:
      break;
  }
}

// ---- Grid -------------------------------------------------------------------------------------

void FormWindow::ApplyGrid(formkit::FlexGrid& g, QWidget* w, Property what, int row, int col) {
  auto* t = static_cast<QTableWidget*>(w);
  // One changed cell is written alone. Its text can join or part merged cells, so the spans are
  // worked out again unless merging is off.
  if (what == Property::kCell) {
    ApplyGridCell(g, w, row, col);
    if (g.MergeCells() != formkit::FlexGrid::kMergeNever) ApplyGridSpans(g, w);
    return;
  }
  if (what == Property::kGridCurrent) {
    ApplyGridCurrent(g, w);
    return;
  }
  if (what == Property::kEnabled || what == Property::kVisible || what == Property::kToolTip) {
    return;
  }
  QSignalBlocker block_selection(t->selectionModel());
  // The counts come first, because sizes, cells and spans refer to rows and columns that have to
  // exist. SetFixed follows the loops that add up the fixed pixels, and the current cell comes
  // last because its scroll values count from the fixed rows and columns just set.
  t->setRowCount(g.Rows());
  t->setColumnCount(g.Cols());
  auto* grid = static_cast<GridWidget*>(t);
  int fixed_width = 0;
  int fixed_height = 0;
  for (int c = 0; c < g.Cols(); ++c) {
    const int px = Px(g.ColWidth(c));
    for (QTableView* v : grid->Views()) v->setColumnWidth(c, px);
    // Each width is rounded before it is added, so the pane is as wide as the columns drawn in it:
    // two fixed columns of 250 twips are 17 pixels each and 34 together, while 500 twips converted
    // at once would give 33. The row heights below work the same way.
    if (c < g.FixedCols()) fixed_width += px;
  }
  for (int r = 0; r < g.Rows(); ++r) {
    const int px = Px(g.RowHeight(r));
    for (QTableView* v : grid->Views()) v->setRowHeight(r, px);
    if (r < g.FixedRows()) fixed_height += px;
  }
  for (int r = 0; r < g.Rows(); ++r) {
    for (int c = 0; c < g.Cols(); ++c) ApplyGridCell(g, w, r, c);
  }
  grid->SetFixed(std::min(g.FixedRows(), g.Rows()), std::min(g.FixedCols(), g.Cols()),
                 fixed_height, fixed_width);
  ApplyGridSpans(g, w);
  ApplyGridCurrent(g, w);
}

void FormWindow::ApplyGridCell(formkit::FlexGrid& g, QWidget* w, int row, int col) {
  auto* t = static_cast<QTableWidget*>(w);
  // A position outside the table, such as -1, is passed over.
  if (row < 0 || col < 0 || row >= t->rowCount() || col >= t->columnCount()) return;
  QTableWidgetItem* item = t->item(row, col);
  // Items are made at first use and then kept; the table owns them.
  if (item == nullptr) {
    item = new QTableWidgetItem();
    t->setItem(row, col, item);
  }
  const auto& cell = g.CellAt(row, col);
  const QString text = Q(cell.text);
  item->setText(text);
  item->setBackground(detail::ToQColor(g.EffectiveBackColor(row, col)));
  item->setForeground(detail::ToQColor(g.EffectiveForeColor(row, col)));
  QFont font = detail::ToQFont(g.Font());
  if (cell.bold) font.setBold(true);
  item->setFont(font);
  item->setTextAlignment(detail::FlexAlignment(g.EffectiveAlignment(row, col), text));
  const bool fixed = row < g.FixedRows() || col < g.FixedCols();
  // Fixed cells cannot be selected, so a range that reaches over them does not highlight them.
  item->setFlags(fixed ? Qt::ItemIsEnabled : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
}

void FormWindow::ApplyGridSpans(formkit::FlexGrid& g, QWidget* w) {
  const auto spans = g.MergedSpans();
  for (QTableView* v : static_cast<GridWidget*>(w)->Views()) {
    // The spans are replaced as a whole, because an old one would stay where cells are no longer
    // merged. The panes need them too, since they draw the merged headings and the table does not.
    v->clearSpans();
    for (const auto& s : spans) v->setSpan(s.row, s.col, s.rows, s.cols);
  }
}

void FormWindow::ApplyGridCurrent(formkit::FlexGrid& g, QWidget* w) {
  auto* t = static_cast<QTableWidget*>(w);
  if (g.Rows() == 0 || g.Cols() == 0) return;
  QSignalBlocker block_selection(t->selectionModel());
  t->clearSelection();
  // The current cell may lie on either side of the other end, so the corners are sorted: Row 5
  // with RowSel 2 selects rows 2 to 5. A single cell is made current but not selected as a range.
  const int r0 = std::min(g.Row(), g.RowSel());
  const int r1 = std::max(g.Row(), g.RowSel());
  const int c0 = std::min(g.Col(), g.ColSel());
  const int c1 = std::max(g.Col(), g.ColSel());
  if (r0 != r1 || c0 != c1) t->setRangeSelected(QTableWidgetSelectionRange(r0, c0, r1, c1), true);
  // NoUpdate moves the current cell without changing the range just selected.
  t->setCurrentCell(g.Row(), g.Col(), QItemSelectionModel::NoUpdate);
  // The scroll bars count scrolling rows and columns only (the fixed ones are in the panes).
  // The model is not told back: this runs while the model's change is applied.
  t->verticalScrollBar()->setValue(std::max(0, g.TopRow() - g.FixedRows()));
  // A left column among the fixed ones would give a negative value and counts as 0.
  t->horizontalScrollBar()->setValue(std::max(0, g.LeftCol() - g.FixedCols()));
}

// ---- Menus and the window ---------------------------------------------------------------------

void FormWindow::BuildMenus() {
  std::vector<formkit::MenuItem*> items;
  for (Control* c : form_->Controls()) {
    if (c->Kind() == ControlKind::kMenu) items.push_back(static_cast<formkit::MenuItem*>(c));
  }
  // A form without menu items gets no bar, so code that uses menu_bar_ tests it for null.
  if (items.empty()) return;
  menu_bar_ = new QMenuBar(this);
  auto has_children = [&](const formkit::MenuItem& m) {
    return std::any_of(items.begin(), items.end(),
                       [&](const formkit::MenuItem* i) { return i->Container() == &m; });
  };
  // Fills one menu and calls itself for items that have children, so menus can be nested to any
  // depth. Children are found by their container and keep the order of the form's list. Separators
  // are entered in actions_ too, so that ApplyMenu can show and hide them.
  std::function<void(formkit::MenuItem&, QMenu*)> add_children = [&](formkit::MenuItem& parent,
                                                                     QMenu* menu) {
    for (formkit::MenuItem* m : items) {
      if (m->Container() != &parent) continue;
      if (m->IsSeparator()) {
        actions_[m] = menu->addSeparator();
      } else if (has_children(*m)) {
        QMenu* sub = menu->addMenu(Q(m->Caption()));
        actions_[m] = sub->menuAction();
        // Opening a submenu does not trigger its action, so the opening counts as the click. It is
        // raised before the menu shows, which gives the handler time to enable, check or hide
        // items.
        connect(sub, &QMenu::aboutToShow, this, [this, m] {
          if (!detached_) Guard([&] { m->Raise(formkit::Event::kClick); });
        });
        add_children(*m, sub);
      } else {
        QAction* a = menu->addAction(Q(m->Caption()));
        connect(a, &QAction::triggered, this, [this, m] {
          if (!detached_) Guard([&] { m->Click(); });
        });
        actions_[m] = a;
      }
    }
  };
  for (formkit::MenuItem* top : items) {
    if (top->Container() != nullptr) continue;
    QMenu* menu = menu_bar_->addMenu(Q(top->Caption()));
    actions_[top] = menu->menuAction();
    connect(menu, &QMenu::aboutToShow, this, [this, top] {
      if (!detached_) Guard([&] { top->Raise(formkit::Event::kClick); });
    });
    add_children(*top, menu);
  }
  for (formkit::MenuItem* m : items) ApplyMenu(*m);
}

void FormWindow::ApplyMenu(formkit::MenuItem& item) {
  auto it = actions_.find(&item);
  if (it == actions_.end()) return;
  QAction* a = it->second;
  if (!item.IsSeparator()) a->setText(Q(item.Caption()));
  a->setVisible(item.Visible());
  a->setEnabled(item.Enabled());
  // Triggering a checkable action toggles its mark, so an item is checkable only while the model
  // has it checked; an unchecked one gains no mark from the click alone.
  a->setCheckable(item.Checked());
  a->setChecked(item.Checked());
}

void FormWindow::ApplyWindowFlags() {
  using B = formkit::BorderStyle;
  const B border = form_->Border();
  Qt::WindowFlags flags = Qt::Window;
  if (border == B::kNone) {
    flags |= Qt::FramelessWindowHint;
  } else {
    // CustomizeWindowHint turns off the default title bar, so its parts are asked for one by one.
    // The buttons need the control box; minimizing also needs a sizable or fixed single border,
    // and maximizing a sizable one.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (form_->ControlBox()) {
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (form_->MinButton() && (border == B::kSizable || border == B::kFixedSingle)) {
        flags |= Qt::WindowMinimizeButtonHint;
      }
      if (form_->MaxButton() && border == B::kSizable) flags |= Qt::WindowMaximizeButtonHint;
    }
  }
  if (border == B::kFixedToolWindow || border == B::kSizableToolWindow || !form_->ShowInTaskbar()) {
    flags |= Qt::Tool;
  }
  setWindowFlags(flags);
}

void FormWindow::ApplyWindow() {
  setWindowTitle(Q(form_->Caption()));
  QPalette pal = client_->palette();
  pal.setColor(QPalette::Window, detail::ToQColor(form_->BackColor()));
  client_->setPalette(pal);
  if (menu_bar_ != nullptr) menu_bar_->setVisible(form_->HasMenuBar());
  // The model gives the size of the client area, so the bar's height is added. With a ScaleHeight
  // of 3000 twips (200 pixels) and a bar of 22 the window is 222 high, and LayoutClient gives the
  // client area its 200 back.
  const int bar = menu_bar_ != nullptr && form_->HasMenuBar() ? menu_bar_->sizeHint().height() : 0;
  const QSize size(Px(form_->ScaleWidth()), Px(form_->ScaleHeight()) + bar);
  const auto border = form_->Border();
  if (border == formkit::BorderStyle::kSizable ||
      border == formkit::BorderStyle::kSizableToolWindow) {
    // An earlier setFixedSize leaves both limits at one size, which would hold back the resize, so
    // they are opened first.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(size);
  } else {
    setFixedSize(size);
  }
  LayoutClient();
}

void FormWindow::LayoutClient() {
  // The test is isHidden and not isVisible, because the bar of a window not yet shown is not
  // visible either, and its room has to be kept already. form_ is tested because a detached window
  // can still be resized.
  const int bar =
      menu_bar_ != nullptr && !menu_bar_->isHidden() && form_ != nullptr && form_->HasMenuBar()
          ? menu_bar_->sizeHint().height()
          : 0;
  if (menu_bar_ != nullptr) menu_bar_->setGeometry(0, 0, width(), bar);
  client_->setGeometry(0, bar, width(), height() - bar);
}

void FormWindow::UpdateTabOrder() {
  std::vector<std::pair<int, QWidget*>> order;
  for (Control* c : form_->Controls()) {
    if (!c->CanTakeFocus()) continue;
    QWidget* w = WidgetOf(*c);
    if (w == nullptr) continue;
    // Without TabStop the Tab key passes over the control, but a click still gives it the focus.
    w->setFocusPolicy(c->TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
    order.emplace_back(c->TabIndex(), w);
  }
  // Controls with equal tab indexes keep the order of the form's list. Neighbours are then linked
  // in pairs: indexes 3, 1, 2 are sorted and link 1 to 2 and 2 to 3.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1].second, order[i].second);
  }
}

void FormWindow::ShowModel(bool modal) {
  ++applying_;
  // Sets the window's size, which the centring below relies on.
  ApplyWindow();
  const Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
  // Qt takes up a new modality only when a window is shown, so a visible one is hidden first.
  if (windowModality() != modality) {
    if (isVisible()) hide();
    setWindowModality(modality);
  }
  if (!placed_) {
    // Placed at the first showing only: a window hidden and shown again keeps its place.
    placed_ = true;
    using P = formkit::StartUpPosition;
    const P where = form_->StartUp();
    if (where == P::kManual) {
      move(Px(form_->Left()), Px(form_->Top()));
    } else {
      QScreen* screen = QGuiApplication::primaryScreen();
      if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        // On a free area of 1920 by 1080 the centre is (959, 539), so a window of 800 by 600 goes
        // to (559, 239).
        move(area.center() - QPoint(width() / 2, height() / 2));
      }
    }
  }
  show();
  raise();
  activateWindow();
  --applying_;
  // moveEvent was silent while applying_ was up, so the model learns the final place here, once.
  form_->UserMoved(detail::Twips(x()), detail::Twips(y()));
  if (Control* active = form_->ActiveControl()) {
    if (QWidget* w = WidgetOf(*active)) w->setFocus(Qt::ActiveWindowFocusReason);
  } else {
    form_->FocusFirstControl();
  }
}

// ---- Widgets -> model -------------------------------------------------------------------------

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  if (detached_) return false;
  Control* c = Owner(watched);
  if (c == nullptr) return QWidget::eventFilter(watched, event);
  // True keeps the event from the widget. If a model handler throws, this stays false: the error
  // is shown below, because an exception must not pass through Qt, and the widget still gets its
  // event.
  bool consumed = false;
  try {
    switch (event->type()) {
      case QEvent::KeyPress:
        consumed = HandleKey(*c, watched, static_cast<QKeyEvent*>(event), true);
        break;
      case QEvent::KeyRelease:
        consumed = HandleKey(*c, watched, static_cast<QKeyEvent*>(event), false);
        break;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
        // Only the viewports of a grid have cells under the pointer; its frame and scroll bars
        // take the plain mouse path.
        if (c->Kind() == ControlKind::kGrid &&
            static_cast<GridWidget*>(WidgetOf(*c))->ViewOfViewport(watched) != nullptr) {
          consumed = HandleGridMouse(static_cast<formkit::FlexGrid&>(*c), watched, event);
        } else {
          consumed = HandleMouse(*c, watched, event);
        }
        break;
      case QEvent::FocusIn:
        form_->UserFocus(*c);
        break;
      case QEvent::WindowBlocked:
        // A modal window has opened: the release of a button held on a control goes to that
        // window (or nowhere), so the control learns now that its press has ended.
        if (c == pressed_) {
          pressed_ = nullptr;
          formkit::detail::EventScope scope;
          c->Raise(formkit::Event::kMouseCancel);
        }
        break;
      default:
        break;
    }
  } catch (...) {
    formkit::detail::ShowUntrappedError(std::current_exception());
  }
  return consumed;
}

bool FormWindow::HandleKey(Control& c, QObject* watched, QKeyEvent* event, bool press) {
  // A replayed event goes straight to the widget. Qt offers a key that a widget ignores to its
  // parents, which are filtered here as well; the focus test keeps it from being raised again for
  // the container.
  if (replaying_ || watched != QApplication::focusWidget()) return false;
  formkit::detail::EventScope scope;
  const bool model_keys = c.Kind() == ControlKind::kGrid;  // the grid has no editing of its own
  const int code = detail::VbKeyCode(*event);
  const int shift = detail::VbShift(event->modifiers());
  if (!press) {
    if (code != 0) c.RaiseKeyUp(code, shift);
    return model_keys;
  }
  if (code == formkit::kKeyTab) return false;  // focus moves as usual
  const int ascii = detail::VbAscii(*event);
  // Return and Escape are offered to the form first; when it takes one, neither KeyDown nor
  // KeyPress follows.
  if ((ascii == formkit::kKeyReturn || ascii == formkit::kKeyEscape) &&
      form_->HandleDialogKey(c, ascii)) {
    return true;
  }
  const int kept = code != 0 ? c.RaiseKeyDown(code, shift) : 0;
  // The handler may have unloaded the form, and c with it, so this is tested before c is used
  // again; true ends the event here.
  if (detached_) return true;
  if (model_keys && kept != 0) c.KeyDownDefault(kept, shift);
  if (detached_) return true;
  // A key without a character, such as an arrow, goes on to an edit, which moves its cursor by
  // itself. The grid's table does not get it, because the model has already acted on it.
  if (ascii == 0) return model_keys;
  const int typed = c.RaiseKeyPress(ascii);
  if (detached_) return true;
  if (model_keys) {
    if (typed != 0) c.KeyPressDefault(typed);
    return true;
  }
  if (typed == 0) return true;  // discarded by the handler
  if (typed != ascii) {
    // The handler changed the character: the widget receives the new one instead.
    const char32_t cp = static_cast<char32_t>(typed);
    QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                       QString::fromUcs4(&cp, 1));
    // Lets the new event pass this filter, which would otherwise raise KeyPress again. If a
    // handler turned a (97) into A (65), the widget gets an event with the text A.
    replaying_ = true;
    QCoreApplication::sendEvent(watched, &replaced);
    replaying_ = false;
    return true;
  }
  return false;
}

bool FormWindow::HandleMouse(Control& c, QObject* watched, QEvent* event) {
  QWidget* w = WidgetOf(c);
  auto* source = qobject_cast<QWidget*>(watched);
  if (w == nullptr || source == nullptr) return false;
  auto* me = static_cast<QMouseEvent*>(event);
  // The event may come from an inner part, so its position is first taken to the control's widget.
  // With a viewport at (2, 2), a pointer at (10, 5) is (12, 7) there and reaches the model as 180
  // and 105 twips.
  const QPoint p = source->mapTo(w, me->position().toPoint());
  formkit::MouseArgs args;
  args.shift = detail::VbShift(me->modifiers());
  args.x = detail::TwipsF(p.x());
  args.y = detail::TwipsF(p.y());
  // Widgets without a click signal of their own get Click from the release.
  const bool own_click = c.Kind() == ControlKind::kLabel || c.Kind() == ControlKind::kPictureBox ||
                         c.Kind() == ControlKind::kFrame;
  formkit::detail::EventScope scope;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      args.button = detail::VbButtons(me->button());
      pressed_ = &c;
      c.RaiseMouse(formkit::MouseAction::kDown, args);
      break;
    case QEvent::MouseMove:
      // A move reports the buttons that are held, while a press or release names the one that
      // changed.
      args.button = detail::VbButtons(me->buttons());
      c.RaiseMouse(formkit::MouseAction::kMove, args);
      break;
    case QEvent::MouseButtonRelease:
      args.button = detail::VbButtons(me->button());
      // The press ends when no button is held any more. It is cleared before the handler runs,
      // because that may open a modal window, and WindowBlocked would then cancel a press that is
      // already over.
      if (me->buttons() == Qt::NoButton && pressed_ == &c) pressed_ = nullptr;
      c.RaiseMouse(formkit::MouseAction::kUp, args);
      // detached_ is tested first, because the handler above may have taken the control away. A
      // release outside the widget is no click.
      if (!detached_ && own_click && me->button() == Qt::LeftButton && w->rect().contains(p)) {
        c.Click();
      }
      break;
    case QEvent::MouseButtonDblClick:
      c.Raise(formkit::Event::kDblClick);
      break;
    default:
      break;
  }
  // The event goes on to the widget, so buttons still press and edits still place their cursor.
  return false;
}

bool FormWindow::HandleGridMouse(formkit::FlexGrid& g, QObject* watched, QEvent* event) {
  auto* t = static_cast<GridWidget*>(WidgetOf(g));
  auto* me = static_cast<QMouseEvent*>(event);
  // The cell under the pointer in the view it is over: the table's scrolling cells or a pane
  // of fixed ones.
  const QTableView* view = t->ViewOfViewport(watched);
  const QPoint vp = me->position().toPoint();
  // Both give -1 past the last row or column, so data_cell below is false there. Over a pane they
  // give the numbers of the fixed cells, because the panes share the table's model.
  const int row = view->rowAt(vp.y());
  const int col = view->columnAt(vp.x());
  // The mouse arguments count from the corner of the whole grid and not from that of the pane.
  const QPoint p = static_cast<QWidget*>(watched)->mapTo(t, vp);
  formkit::MouseArgs args;
  args.shift = detail::VbShift(me->modifiers());
  args.x = detail::TwipsF(p.x());
  args.y = detail::TwipsF(p.y());
  const bool data_cell = row >= g.FixedRows() && col >= g.FixedCols();
  formkit::detail::EventScope scope;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // The table never sees the press, so it gets the focus here. The change of focus reaches the
      // model through the event filter and may unload the form, hence the test that follows.
      t->setFocus(Qt::MouseFocusReason);
      if (detached_) return true;
      args.button = detail::VbButtons(me->button());
      if (me->button() == Qt::LeftButton && data_cell) {
        // Shift keeps the current cell and moves only the other end: with row 2 current, a click
        // on row 6 selects 2 to 6. The selection is made before MouseAtCell, so the handler finds
        // it in place.
        if (me->modifiers() & Qt::ShiftModifier) {
          g.UserSelect(g.Row(), g.Col(), row, col);
        } else {
          g.UserSelect(row, col, row, col);
        }
      }
      if (!detached_) g.MouseAtCell(formkit::MouseAction::kDown, args, row, col);
      break;
    case QEvent::MouseMove:
      args.button = detail::VbButtons(me->buttons());
      // Dragging also keeps the cell of the press as one end of the selection; over a fixed cell
      // or past the last one the selection stays as it was.
      if ((me->buttons() & Qt::LeftButton) && data_cell) {
        g.UserSelect(g.Row(), g.Col(), row, col);
      }
      if (!detached_) g.MouseAtCell(formkit::MouseAction::kMove, args, row, col);
      break;
    case QEvent::MouseButtonRelease:
      args.button = detail::VbButtons(me->button());
      g.MouseAtCell(formkit::MouseAction::kUp, args, row, col);
      // A left release counts as a click on the headings as well as on the data cells.
      if (!detached_ && me->button() == Qt::LeftButton) g.Click();
      break;
    case QEvent::MouseButtonDblClick:
      g.Raise(formkit::Event::kDblClick);
      break;
    default:
      break;
  }
  // Kept from the table, whose own selecting would compete with the model's; the model's selection
  // is shown by ApplyGridCurrent.
  return true;
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // A detached window has no model left to ask, so it simply closes.
  if (detached_ || form_ == nullptr) {
    event->accept();
    return;
  }
  // The model decides: QueryUnload may refuse; an unload detaches and hides this window.
  event->ignore();
  Guard([this] { form_->UserClose(); });
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The client area is laid out before the report, because its new size, without the menu bar, is
  // what the model is told.
  LayoutClient();
  // Sizes that come from the model, or before the window is visible, are not the user's and are
  // not reported back.
  if (applying_ > 0 || detached_ || !isVisible()) return;
  Guard([this] {
    form_->UserResized(detail::Twips(client_->width()), detail::Twips(client_->height()));
  });
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (applying_ > 0 || detached_) return;
  form_->UserMoved(detail::Twips(x()), detail::Twips(y()));
}

void FormWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // This event comes both when the window gains the activation and when it loses it;
  // isActiveWindow picks out the gain.
  if (event->type() == QEvent::ActivationChange && !detached_ && isActiveWindow()) {
    host_.WindowActivated(this);
  }
}

}  // namespace pontivo::qtbind
