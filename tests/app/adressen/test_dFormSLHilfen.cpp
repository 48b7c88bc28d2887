// The bank masks: what the user sees and what the field stores.

#include "app/forms/dFormSLHilfen.h"

#include "controls/forms/DBControls.h"

#include "base/db/kqv_MemData.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::app;

namespace {

TEST(BankMasken, StoredValuesShowWithTheMasksLiteralsAndComeBackRaw) {
  struct Fall {
    void (*maske)(QLineEdit*);
    QString gespeichert, angezeigt;
  };
  const Fall faelle[] = {
      {SetIBANMaske, QStringLiteral("DE89370400440532013000"), QStringLiteral("DE89 3704 0044 0532 0130 00")},
      {SetIBANMaske, QStringLiteral("BE68539007547034"), QStringLiteral("BE68 5390 0754 7034")},
      {SetIBANMaske, QString(), QString()},
      {SetBICMaske, QStringLiteral("COBADEFFXXX"), QStringLiteral("COBADEFFXXX")},
      {SetBICMaske, QStringLiteral("COBADEFF"), QStringLiteral("COBADEFF")},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.gespeichert.toStdString());
    base::TkqvMemTable mt;
    mt.AddField(QStringLiteral("IBAN"), base::ftString, 34);
    mt.Open();
    mt.Append();
    mt.FieldByName(QStringLiteral("IBAN"))->SetAsString(f.gespeichert);
    QLineEdit ed;
    f.maske(&ed);
    DBBindMaskEdit(&ed, &mt, QStringLiteral("IBAN"));
    EXPECT_EQ(f.angezeigt, ed.text().trimmed());
    EXPECT_EQ(f.gespeichert, MaskenRohtext(&ed));
  }
}

TEST(BankMasken, TypingIsUpperCasedAndStoredWithoutBlanks) {
  base::TkqvMemTable mt;
  mt.AddField(QStringLiteral("IBAN"), base::ftString, 34);
  mt.AddField(QStringLiteral("BIC"), base::ftString, 11);
  mt.Open();
  mt.Append();
  QLineEdit iban, bic;
  SetIBANMaske(&iban);
  SetBICMaske(&bic);
  DBBindMaskEdit(&iban, &mt, QStringLiteral("IBAN"));
  DBBindMaskEdit(&bic, &mt, QStringLiteral("BIC"));
  QTest::keyClick(&iban, Qt::Key_Home);
  QTest::keyClicks(&iban, QStringLiteral("de89370400440532013000"));
  QTest::keyClick(&bic, Qt::Key_Home);
  QTest::keyClicks(&bic, QStringLiteral("coba de-ffxxx")); // blank and "-" are no BIC characters
  EXPECT_EQ(QStringLiteral("DE89 3704 0044 0532 0130 00"), iban.text());
  EXPECT_EQ(QStringLiteral("DE89370400440532013000"), mt.FieldByName(QStringLiteral("IBAN"))->AsString());
  EXPECT_EQ(QStringLiteral("COBADEFFXXX"), mt.FieldByName(QStringLiteral("BIC"))->AsString());
}

} // namespace
