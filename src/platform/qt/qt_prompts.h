#pragma once
// Prompts and clipboard on Qt: QMessageBox, QInputDialog, QFileDialog, QDesktopServices and
// QClipboard. Installed by qtbind::Application; each dialog is modal over the active window.

#include "platform/formkit/clipboard.h"
#include "platform/formkit/prompts.h"

class QString;

namespace pontivo::qtbind {

class QtPrompts : public formkit::Prompts {
 public:
  formkit::Answer Message(const formkit::MessageRequest& request) override;
  std::string Input(const formkit::InputRequest& request) override;
  std::string OpenFile(const formkit::FileRequest& request) override;
  std::string SaveFile(const formkit::FileRequest& request) override;
  std::string PickFolder(const std::string& title, const std::string& initial_dir) override;
  void ShellOpen(const std::string& target) override;
};

class QtClipboard : public formkit::Clipboard {
 public:
  std::string GetText() const override;
  void SetText(const std::string& text) override;
  void Clear() override;
};

// "GeoTIFF (*.tif;*.tiff)|*.tif;*.tiff|All files (*.*)|*.*" as Qt writes file filters:
// "GeoTIFF (*.tif *.tiff);;All files (*.*)".
QString QtFileFilter(const std::string& filter);

}  // namespace pontivo::qtbind
