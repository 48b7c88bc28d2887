#pragma once

// One instance of a reusable window of the application (a dialog on the main connection): made on
// first use and kept in the module registry, which is its one owner. ModuleFreigeben frees it
// before the connection it was built on. A window freed by someone else meanwhile is noticed
// (the holder's pointer clears itself) and made anew at the next use, never freed twice.

#include "app/data/database/ModulRegister.h"

#include <QPointer>

#include <memory>

namespace quendrel::app {

namespace fenster_detail {
template <class T>
struct Halter {
  QPointer<T> fenster;
  ~Halter() { delete fenster.data(); }
};
} // namespace fenster_detail

template <class T>
T& EinFenster() {
  using Halter = fenster_detail::Halter<T>;
  // The window is made before it is registered, so the modules its construction creates are
  // freed after it.
  const auto erzeugen = [] {
    auto halter = std::make_unique<Halter>();
    halter->fenster = new T();
    return halter;
  };
  if (!app_data::Modul<Halter>(erzeugen).fenster)
    app_data::ModulFreigeben<Halter>();
  return *app_data::Modul<Halter>(erzeugen).fenster;
}

// Frees the window of type T, if there is one; the next use makes a new one.
template <class T>
void FensterFreigeben() {
  app_data::ModulFreigeben<fenster_detail::Halter<T>>();
}

} // namespace quendrel::app
