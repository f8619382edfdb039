// The text output window and its line-collecting stream.
#include "explorer/text-output.h"

#include <QFont>
#include <QToolBar>

#include "explorer/logos.h"

namespace Tarvane::Sylvo {

// Does nothing when no characters are pending, so flushing twice in a row adds no empty line.
void SylvoStreamBuf::flushLine() {
  if (!line_.empty()) {
    w_->appendLine(QString::fromUtf8(line_.data(), static_cast<qsizetype>(line_.size())));
    line_.clear();
  }
}

// The stream buffer has no put area, so every character written reaches here one at a time. A
// newline ends the line without being kept, so "\n\n" appends two empty lines.
SylvoStreamBuf::int_type SylvoStreamBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  char ch = traits_type::to_char_type(c);
  if (ch == '\n') {
    w_->appendLine(QString::fromUtf8(line_.data(), static_cast<qsizetype>(line_.size())));
    line_.clear();
  } else {
    line_ += ch;
  }
  return c;
}

// Passes each character through overflow so that block writes split at newlines the same way:
// "a\nb" appends "a" and leaves "b" pending.
std::streamsize SylvoStreamBuf::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) overflow(traits_type::to_int_type(s[i]));
  return n;
}

TextOutputI::TextOutputI(const std::string& name, QWidget* parent)
    : QMainWindow(parent), buf_(this), os_(&buf_) {
  editor_ = new QTextEdit(this);
  editor_->setReadOnly(true);
  editor_->setLineWrapMode(QTextEdit::FixedColumnWidth);
  editor_->setLineWrapColumnOrWidth(80);
  QFont font("Courier");
  font.setFamily("Courier");
  font.setFixedPitch(true);
  font.setPointSize(12);
  editor_->setFont(font);
  setCentralWidget(editor_);

  auto* clear = new QAction("Clear", this);
  clear->setShortcut(QKeySequence("Ctrl+K"));
  connect(clear, &QAction::triggered, editor_, &QTextEdit::clear);
  auto* close = new QAction("Close window", this);
  close->setShortcut(QKeySequence("Ctrl+W"));
  connect(close, &QAction::triggered, this, &QWidget::close);
  addAction(clear);
  addAction(close);
  QToolBar* t = addToolBar("Tools");
  t->setFloatable(false);
  t->setMovable(false);
  t->addAction(clear);
  stayOnTop_ = new QAction("Stay on top", this);
  stayOnTop_->setCheckable(true);
  t->addAction(stayOnTop_);
  connect(stayOnTop_, &QAction::changed, this, &TextOutputI::changeStayOnTop);
  setWindowTitle(QString("Sylvo Console: ") + QString::fromStdString(name));
  setWindowIcon(Logos::small_icon());
  // Closing only hides the window: the handle keeps its pointer, and init shows it again with its
  // text.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(600, 300);
  show();
}

TextOutputI::~TextOutputI() { os_.flush(); }

void TextOutputI::insertHtml(const QString& s) { editor_->insertHtml(s); }

void TextOutputI::appendLine(const QString& s) {
  // Moves to the end first, so that a click in the view or an insertHtml call cannot put the line
  // elsewhere.
  editor_->moveCursor(QTextCursor::End);
  editor_->insertPlainText(s + "\n");
}

void TextOutputI::changeStayOnTop() {
  // Changing the window flag hides the window and can move it, so the position is restored and the
  // window shown again.
  QPoint p = pos();
  setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop_->isChecked());
  move(p);
  show();
}

TextOutput::~TextOutput() { delete window_; }

void TextOutput::init() {
  if (window_ == nullptr) window_ = new TextOutputI(name_);
  window_->show();
}

void TextOutput::finalize() {
  delete window_;
  window_ = nullptr;
}

}  // namespace Tarvane::Sylvo
