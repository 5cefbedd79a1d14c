/*
 * Keeps one process-wide list of windows, found by class type or by name with a linear scan in
 * creation order; the bulk calls walk that same list to unload, discard or destroy.
 */
#include "platform/formkit/forms.h"

#include <stdexcept>
#include <utility>

namespace pontivo::formkit {
namespace {

struct Entry {
  std::type_index type;
  std::unique_ptr<Form> form;
};

std::vector<Entry>& Registry() {
  static std::vector<Entry> registry;
  return registry;
}

}  // namespace

Form* Forms::FindType(std::type_index type) {
  for (auto& e : Registry()) {
    if (e.type == type) return e.form.get();
  }
  return nullptr;
}

Form& Forms::Adopt(std::type_index type, std::unique_ptr<Form> form) {
  if (Find(form->Name()) != nullptr) {
    throw std::logic_error("two window classes are both named '" + form->Name() + "'");
  }
  // Growing the vector moves its entries, but each window stays put behind its unique_ptr, so
  // references handed out earlier remain valid.
  Registry().push_back({type, std::move(form)});
  return *Registry().back().form;
}

Form* Forms::Find(std::string_view name) {
  for (auto& e : Registry()) {
    if (e.form->Name() == name) return e.form.get();
  }
  return nullptr;
}

std::vector<Form*> Forms::All() {
  std::vector<Form*> out;
  for (auto& e : Registry()) out.push_back(e.form.get());
  return out;
}

std::vector<Form*> Forms::Loaded() {
  std::vector<Form*> out;
  for (auto& e : Registry()) {
    if (e.form->Loaded()) out.push_back(e.form.get());
  }
  return out;
}

bool Forms::AnyShown() {
  for (auto& e : Registry()) {
    if (e.form->Shown()) return true;
  }
  return false;
}

bool Forms::UnloadAll() {
  bool all = true;
  // Loaded() returns a copy, so handlers may create windows during the loop. UnloadWith comes
  // before the &&, so one refusal does not keep later windows from being asked.
  for (Form* f : Loaded()) all = f->UnloadWith(UnloadMode::kAppWindows) && all;
  return all;
}

void Forms::DiscardAll() {
  detail::EventScope scope;
  for (auto& e : Registry()) e.form->Discard();
}

void Forms::Reset() {
  DiscardAll();
  Registry().clear();
}

}  // namespace pontivo::formkit
