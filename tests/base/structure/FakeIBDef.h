#pragma once

// A structure model whose "database" is a table of existing object names, for script tests that
// need no server. Every database operation other than the name lookups fails the test.

#include "base/structure/kqvIBDef.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace quendrel::test {

class FakeIBDef : public base::TKqvIBDef {
public:
  // Existing names per kind and table ("" for the kinds that do not belong to a table).
  std::map<std::pair<base::TIBTypen, QString>, QStringList> existing;
  // Names of items (SQL names) that the back end reports as changed.
  QStringList changed;
  int oldItemQueries = 0;

  void Exists(base::TIBTypen kind, const QString& table, const QStringList& names) {
    existing[{kind, table}] = names;
  }

  void GetOldItems(base::TIBTypen Was, const QString& aTableName, QStringList& Liste) override {
    ++oldItemQueries;
    Liste = existing[{Was, aTableName}];
  }
  bool FieldUnchanged(base::TkqvIBDefItem* Item) override {
    return !changed.contains(Item->SQLName()) && TKqvIBDef::FieldUnchanged(Item);
  }

  bool IsConnected() override { return false; }
  void Disconnect() override {}
  void CheckComponents() override {}
  base::TibDBOpenResult ConnectOrCreate() override { return base::TibDBOpenResult::iboConfigError; }
  bool ReadUpdateRecord(const QString&, base::TDateTime&, bool&) override {
    ADD_FAILURE() << "ReadUpdateRecord";
    return false;
  }
  void ExecuteScriptBook(const QStringList&, base::IProgress*) override { ADD_FAILURE() << "Execute"; }
  void WriteUpdateRecord(const QStringList&, base::TDateTime) override { ADD_FAILURE() << "WriteUpdateRecord"; }
};

} // namespace quendrel::test
