// Text output for inspectors: a named handle whose window (created on first
// use) shows what is written to its stream, line by line, in a read-only
// fixed-pitch text view.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QTextEdit>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace Tarvane::Sylvo {

class TextOutputI;

/// A stream buffer that collects characters into a line and hands each
/// finished line to the window.
class SylvoStreamBuf : public std::streambuf {
public:
  explicit SylvoStreamBuf(TextOutputI* w) : w_(w) {}
  /// Writes the pending partial line.
  void flushLine();

protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
  TextOutputI* w_;
  std::string line_;
};

/// The window of a text output.
class TextOutputI : public QMainWindow {
  Q_OBJECT
public:
  TextOutputI(const std::string& name, QWidget* parent = nullptr);
  ~TextOutputI() override;
  std::ostream& getStream() { return os_; }
  void flush() { buf_.flushLine(); }
  void insertHtml(const QString& s);
  /// Appends one finished line.
  void appendLine(const QString& s);
  QTextEdit* editor() const { return editor_; }

public slots:
  void changeStayOnTop();

private:
  QTextEdit* editor_;
  QAction* stayOnTop_;
  SylvoStreamBuf buf_;
  std::ostream os_;
};

/// The handle that inspectors keep.
class TextOutput {
public:
  explicit TextOutput(const std::string& name) : name_(name) {}
  ~TextOutput();
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  std::string name() const { return name_; }
  /// Creates the window on first use and shows it.
  void init();
  std::ostream& getStream() { return window_->getStream(); }
  void flush() { window_->flush(); }
  void addHtml(const char* html) { window_->insertHtml(QString::fromUtf8(html)); }
  /// Closes the window; the next init makes a new one.
  void finalize();
  TextOutputI* window() const { return window_; }

private:
  std::string name_;
  TextOutputI* window_ = nullptr;
};

}  // namespace Tarvane::Sylvo
