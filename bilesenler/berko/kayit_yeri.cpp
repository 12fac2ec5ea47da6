// Stand-in for Berko's register locator. The profile search, in Berko's
// order:
//   1. the profile file named by the argument ts_profil, or, when that is
//      null, by the environment variable TS_PROFIL (the empty text: none);
//   2. the shared profile named by the first line of
//      <programdata>/TessalBerko/profil_yeri.txt, or, when that profile cannot
//      be read, its cached copy <programdata>/TessalBerko/profil_yeri.kopya.json;
//   3. <programdata>/TessalBerko/profil.json.
// The first profile that names a register folder under
// klasorler.revizyon_kaydi gives it; a profile whose "revizyon_kaydi" member
// is false switches the register off. The system's program-data folder is
// PROGRAMDATA on Windows and /etc elsewhere.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "kayit_yeri.h"

namespace {

using Json = nlohmann::json;

thread_local std::string sonuc_metni;

QString metin(const char* s) { return QString::fromUtf8(s); }

std::optional<Json> profil_oku(const QString& yol)
{
    if (yol.isEmpty())
        return std::nullopt;
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray b = f.readAll();
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    Json j = Json::parse(b.constData(), b.constData() + b.size(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    return j;
}

// What a profile says: a folder, "" when the register is switched off, none
// when it says nothing.
std::optional<std::string> profil_klasoru(const Json& p)
{
    const auto acik = p.find("revizyon_kaydi");
    if (acik != p.end() && acik->is_boolean() && !acik->get<bool>())
        return std::string();
    const auto k = p.find("klasorler");
    if (k == p.end() || !k->is_object())
        return std::nullopt;
    const auto r = k->find("revizyon_kaydi");
    if (r == k->end() || !r->is_string() || r->get<std::string>().empty())
        return std::nullopt;
    return r->get<std::string>();
}

QString sistem_programdata()
{
#ifdef _WIN32
    return qEnvironmentVariable("PROGRAMDATA");
#else
    return QStringLiteral("/etc");
#endif
}

std::string ara(const char* programdata, const char* ts_profil)
{
    QStringList profiller;
    QString oncelikli = ts_profil ? metin(ts_profil) : qEnvironmentVariable("TS_PROFIL");
    if (!oncelikli.isEmpty())
        profiller << oncelikli;
    const QString pd = programdata ? metin(programdata) : sistem_programdata();
    const QDir berko(QDir(pd).filePath(QStringLiteral("TessalBerko")));
    for (int i = 0; i < 3; ++i) {
        std::optional<Json> p;
        if (i == 0 && !profiller.isEmpty())
            p = profil_oku(profiller.first());
        else if (i == 1 && !pd.isEmpty()) {
            QFile yer(berko.filePath(QStringLiteral("profil_yeri.txt")));
            if (yer.open(QIODevice::ReadOnly)) {
                const QString ilk = QString::fromUtf8(yer.readLine()).trimmed();
                p = profil_oku(ilk);
                if (!p)
                    p = profil_oku(berko.filePath(QStringLiteral("profil_yeri.kopya.json")));
            }
        } else if (i == 2 && !pd.isEmpty())
            p = profil_oku(berko.filePath(QStringLiteral("profil.json")));
        if (!p)
            continue;
        if (auto k = profil_klasoru(*p))
            return *k;
    }
    return std::string();
}

int cevap(const std::string& s, const char** sonuc)
{
    sonuc_metni = s;
    *sonuc = sonuc_metni.empty() ? nullptr : sonuc_metni.c_str();
    return 0;
}

int hata(const char* ileti, const char** sonuc)
{
    try {
        sonuc_metni = ileti;
        *sonuc = sonuc_metni.c_str();
    } catch (...) {
        *sonuc = nullptr;
    }
    return 1;
}

}  // namespace

extern "C" {

KAYIT_YERI_DISA extern const char CIKTI_KAYDI[];
const char CIKTI_KAYDI[] = "ciktilar.jsonl";

KAYIT_YERI_DISA int kayit_klasoru(const char* programdata, const char* ts_profil, const char** sonuc)
{
    if (!sonuc)
        return 1;
    try {
        return cevap(ara(programdata, ts_profil), sonuc);
    } catch (const std::exception& h) {
        return hata(h.what(), sonuc);
    } catch (...) {
        return hata("Kayıt klasörü bulunamadı.", sonuc);
    }
}

KAYIT_YERI_DISA int cikti_kaydi_yolu(const char* programdata, const char* ts_profil, const char** sonuc)
{
    if (!sonuc)
        return 1;
    try {
        const std::string k = ara(programdata, ts_profil);
        if (k.empty())
            return cevap(std::string(), sonuc);
        return cevap(QDir(QString::fromStdString(k)).filePath(QString::fromLatin1(CIKTI_KAYDI)).toStdString(), sonuc);
    } catch (const std::exception& h) {
        return hata(h.what(), sonuc);
    } catch (...) {
        return hata("Kayıt dosyası bulunamadı.", sonuc);
    }
}

}  // extern "C"
