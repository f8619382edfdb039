// Composition of read errors (see diagnostics.h for the layout's purpose).
#include "instance/read/diagnostics.h"

#include <cstring>

namespace Tarvane::Instance {

namespace {

constexpr std::size_t maxShownLine = 100;

bool is_line_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string compose_diagnostic(const std::string& message, std::string_view input, const std::string& inputName,
                               const InputPos& pos, const std::vector<ContextEntry>& context,
                               const std::string& specSource, int specLine) {
  std::size_t lineStart = pos.lineStart < input.size() ? pos.lineStart : input.size();
  std::size_t column = pos.offset - pos.lineStart + 1;
  std::string out = inputName + ":" + std::to_string(pos.line) + ":" + std::to_string(column) + ": " + message + "\n";

  const void* nl = std::memchr(input.data() + lineStart, '\n', input.size() - lineStart);
  std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - input.data()) : input.size();
  while (end > lineStart && is_line_blank(input[end - 1])) --end;
  std::string_view text = input.substr(lineStart, end - lineStart);
  std::string number = std::to_string(pos.line);
  if (number.size() < 6) out.append(6 - number.size(), ' ');
  out += number;
  out += " | ";
  if (text.size() > maxShownLine) {
    out.append(text.substr(0, maxShownLine));
    out += "...";
  } else {
    out.append(text);
  }
  out += "\n       | ";
  out.append(column - 1, ' ');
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
