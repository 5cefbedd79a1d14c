/*
 * Hands out the installed clipboard, or one shared in-memory fallback while none is installed; the
 * installed pointer is never deleted here.
 */
#include "platform/formkit/clipboard.h"

#include <utility>

namespace pontivo::formkit {
namespace {
Clipboard* g_clipboard = nullptr;
}  // namespace

Clipboard& CurrentClipboard() {
  static MemoryClipboard fallback;
  return g_clipboard != nullptr ? *g_clipboard : fallback;
}

Clipboard* InstallClipboard(Clipboard* clipboard) { return std::exchange(g_clipboard, clipboard); }

}  // namespace pontivo::formkit
