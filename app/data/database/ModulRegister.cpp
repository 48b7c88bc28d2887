/*
 * Keeps one process-wide list of modules as untyped pointers, each beside the function that
 * deletes it.
 */
#include "app/data/database/ModulRegister.h"

#include <vector>

namespace quendrel::app_data {

namespace {

struct Eintrag {
  std::type_index typ;
  void* modul;
  void (*loeschen)(void*);
};

std::vector<Eintrag>& eintraege() {
  static std::vector<Eintrag> liste;
  return liste;
}

} // namespace

namespace modul_detail {

void* Finden(std::type_index typ) {
  for (const Eintrag& e : eintraege())
    if (e.typ == typ)
      return e.modul;
  return nullptr;
}

void Eintragen(std::type_index typ, void* modul, void (*loeschen)(void*)) {
  eintraege().push_back({typ, modul, loeschen});
}

// A type without an entry is passed over silently, so the call is harmless when nothing was
// registered.
void Freigeben(std::type_index typ) {
  auto& liste = eintraege();
  for (auto it = liste.begin(); it != liste.end(); ++it) {
    if (it->typ == typ) {
      // Out of the list before the destructor runs: it may use other modules, never itself.
      const Eintrag e = *it;
      liste.erase(it);
      e.loeschen(e.modul);
      return;
    }
  }
}

} // namespace modul_detail

void ModuleFreigeben() {
  auto& liste = eintraege();
  // Emptiness is tested anew on each pass: a destructor may itself free or create modules, and one
  // created meanwhile is freed too.
  while (!liste.empty()) {
    const Eintrag e = liste.back();
    liste.pop_back();
    e.loeschen(e.modul);
  }
}

} // namespace quendrel::app_data
