// Composition of read errors (see diagnostics.h for the layout's purpose).
#include "instance/read/diagnostics.h"

#include <algorithm>

#include "instance/escape.h"

namespace Tarvane::Instance {

namespace {

constexpr std::size_t maxShownLine = 100;

}  // namespace

std::string compose_diagnostic(const std::string& message, std::string_view input, const std::string& inputName,
                               const InputPos& pos, const std::vector<ContextEntry>& context,
                               const std::string& specSource, int specLine) {
  std::size_t lineStart = pos.lineStart < input.size() ? pos.lineStart : input.size();
  std::size_t column = pos.offset - pos.lineStart + 1;
  std::string out = inputName + ":" + std::to_string(pos.line) + ":" + std::to_string(column) + ": " + message + "\n";

  const std::string_view text = line_from(input, lineStart);
  std::string number = std::to_string(pos.line);
  if (number.size() < 6) out.append(6 - number.size(), ' ');
  out += number;
  out += " | ";

  // A line longer than the shown width is cut to a window around the byte at
  // fault, so that the caret always points into what is shown: from the
  // start when the byte is near it, else centred on the byte, else ending
  // with the line.
  const std::size_t at = pos.offset >= lineStart ? pos.offset - lineStart : 0;
  std::size_t first = 0;
  std::size_t last = text.size();
  if (text.size() > maxShownLine) {
    first = at > maxShownLine / 2 ? at - maxShownLine / 2 : 0;
    if (first > text.size() - maxShownLine) first = text.size() - maxShownLine;
    last = first + maxShownLine;
  }
  // Bytes are escaped as in quoted input (tabs kept), and the caret is placed
  // under the escaped form of the byte at fault.
  const std::size_t shownStart = out.size();
  if (first > 0) out += "...";
  append_escaped(out, text.substr(first, std::min(at, last) - first), true);
  std::size_t caret = out.size() - shownStart;
  if (at > last) caret += at - last;  // past the shown text (trailing blanks)
  append_escaped(out, text.substr(std::min(at, last), last - std::min(at, last)), true);
  if (last < text.size()) out += "...";
  out += "\n       | ";
  out.append(caret, ' ');
  out += '^';

  if (!context.empty()) {
    out += "\n  while reading: ";
    for (std::size_t i = 0; i < context.size(); ++i) {
      if (i > 0) out += " > ";
      const ContextEntry& e = context[i];
      out += e.label;
      if (e.index > 0) {
        out += " [" + std::to_string(e.index);
        if (e.count >= 0) out += " of " + std::to_string(e.count);
        out += "]";
      }
    }
  }
  if (specLine > 0) out += "\n  spec: " + specSource + ":" + std::to_string(specLine);
  return out;
}

}  // namespace Tarvane::Instance
