#pragma once
// The desktop clipboard, text only. The Qt binding installs QtClipboard; until then (and in
// tests) an in-memory clipboard serves.
//
//   formkit::CurrentClipboard().SetText("0\t100.5\r");
//   if (formkit::CurrentClipboard().HasText()) paste(formkit::CurrentClipboard().GetText());

#include <string>

namespace pontivo::formkit {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual std::string GetText() const = 0;  // "" when it holds no text
  virtual void SetText(const std::string& text) = 0;
  virtual void Clear() = 0;
  virtual bool HasText() const { return !GetText().empty(); }
};

class MemoryClipboard : public Clipboard {
 public:
  std::string GetText() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }
  void Clear() override { text_.clear(); }

 private:
  std::string text_;
};

Clipboard& CurrentClipboard();
Clipboard* InstallClipboard(Clipboard* clipboard);  // returns the previous one

}  // namespace pontivo::formkit
