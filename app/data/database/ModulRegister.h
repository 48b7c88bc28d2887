#pragma once

// The one registry of the application's data modules. A module is created on first use through
// its accessor (dmPar(), Datenbank(), ...), which hands it its connection, and lives until it is
// freed; ModuleFreigeben frees every module in the reverse order of creation, so a module goes
// before the modules it used while it was created (the connection module last). Tests call
// ModuleFreigeben between cases to start from nothing.

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace quendrel::app_data {

namespace modul_detail {
void* Finden(std::type_index typ);
// Takes ownership; `loeschen` frees the module.
void Eintragen(std::type_index typ, void* modul, void (*loeschen)(void*));
void Freigeben(std::type_index typ);
} // namespace modul_detail

// The module of type T; created by `erzeugen` when there is none. A failing creation registers
// nothing.
template <class T, class Erzeugen>
T& Modul(Erzeugen erzeugen) {
  if (void* vorhanden = modul_detail::Finden(typeid(T)))
    return *static_cast<T*>(vorhanden);
  std::unique_ptr<T> neu = erzeugen();
  T* modul = neu.get();
  modul_detail::Eintragen(typeid(T), modul, [](void* p) { delete static_cast<T*>(p); });
  neu.release();
  return *modul;
}

// Registers `modul` as the module of type T (the start road creates the connection module with
// its collaborators this way). A module of that type already there is freed first.
template <class T>
T& ModulEinsetzen(std::unique_ptr<T> modul) {
  modul_detail::Freigeben(typeid(T));
  T* p = modul.get();
  modul_detail::Eintragen(typeid(T), p, [](void* m) { delete static_cast<T*>(m); });
  modul.release();
  return *p;
}

template <class T>
bool ModulVorhanden() {
  return modul_detail::Finden(typeid(T)) != nullptr;
}

// Frees the module of type T, if any; the next use creates a new one.
template <class T>
void ModulFreigeben() {
  modul_detail::Freigeben(typeid(T));
}

// Frees every module, the last created first.
void ModuleFreigeben();

} // namespace quendrel::app_data
