#pragma once
// The registry of windows: one instance per window class, reachable from the whole program.
//
//   auto& data = formkit::Forms::Get<FrmData>();   // the instance (created on first use)
//   data.Show();                                   // loads it (Build + FormLoad) and shows it
//   data.Txt("txtHFL").SetText("101.5");           // any control use loads it too
//   data.Unload();                                 // the next use loads it afresh
//   formkit::Form* f = formkit::Forms::Find("frmData");   // by name, when created
//
// An instance lives until Reset() (program end, or the end of a test): references to it stay
// valid across Unload. References to its controls do not: they die with the load that made
// them, so look controls up again after an Unload.

#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/formkit/form.h"

namespace pontivo::formkit {

class Forms {
 public:
  template <class T>
  static T& Get() {
    static_assert(std::is_base_of_v<Form, T>, "Forms::Get takes a window class");
    if (Form* f = FindType(typeid(T))) return static_cast<T&>(*f);
    return static_cast<T&>(Adopt(typeid(T), std::make_unique<T>()));
  }
  // The window of that name, if its instance exists (it may be unloaded).
  static Form* Find(std::string_view name);
  // Every instance, in creation order.
  static std::vector<Form*> All();
  // The loaded windows.
  static std::vector<Form*> Loaded();
  // Whether any window is loaded and visible.
  static bool AnyShown();
  // Unloads every window (QueryUnload mode kAppWindows); returns false if one refused.
  static bool UnloadAll();
  // Discards every loaded window without any event (End does this).
  static void DiscardAll();
  // Discards every window without events and destroys the instances.
  static void Reset();

 private:
  static Form* FindType(std::type_index type);
  static Form& Adopt(std::type_index type, std::unique_ptr<Form> form);
};

}  // namespace pontivo::formkit
