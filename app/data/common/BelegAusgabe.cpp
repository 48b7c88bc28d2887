/*
 * Routes document output through one replaceable object, so callers need not know whether a real
 * implementation is installed. BelegAusgabe() looks at the shared pointer on each call and falls
 * back to a built-in object that reports the function as unsupported.
 */
#include "app/data/common/BelegAusgabe.h"

#include "base/sys/ql7_sys.h"

namespace quendrel::app_data {

namespace {

// Until the printing module is there: every entry point with a document says so.
class TBelegAusgabeNichtUnterstuetzt : public IBelegAusgabe {
public:
  void VorschauRechnung(int aRech_ID) override { melden(aRech_ID); }
  void Rechnung(int aRech_ID) override { melden(aRech_ID); }
  void PDFArchiv(int aRech_ID) override { melden(aRech_ID); }
  // Returns false for ID 0 too, although no message appears then.
  bool PDFErzeugen(int aRech_ID, const QString&) override {
    melden(aRech_ID);
    return false;
  }
  void Email(int aRech_ID) override { melden(aRech_ID); }

private:
  static void melden(int aRech_ID) {
    if (aRech_ID != 0)
      base::FunktionNichtUnterstuetzt();
  }
};

IBelegAusgabe* g_ausgabe = nullptr;

} // namespace

IBelegAusgabe& BelegAusgabe() {
  static TBelegAusgabeNichtUnterstuetzt standard;
  return g_ausgabe ? *g_ausgabe : standard;
}

// The installed object must stay alive until it is replaced or reset with nullptr.
void SetBelegAusgabe(IBelegAusgabe* ausgabe) {
  g_ausgabe = ausgabe;
}

} // namespace quendrel::app_data
