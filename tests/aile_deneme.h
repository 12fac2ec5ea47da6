// The tests' handle on the test component (aile_deneme.cpp). Holding the
// library open keeps its settings while the loader loads and unloads it; the
// handle is the system's own, apart from QLibrary's shared bookkeeping.
#pragma once

#include <QString>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "aile_sozluk.h"
#include "nv/json.h"

class AileDeneme {
public:
    explicit AileDeneme(const QString& yol) : yol_(yol)
    {
#ifdef Q_OS_WIN
        kutuphane_ = reinterpret_cast<void*>(LoadLibraryW(reinterpret_cast<const wchar_t*>(yol.utf16())));
#else
        kutuphane_ = dlopen(yol.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
#endif
        if (!kutuphane_)
            qFatal("test component not loaded: %s", qPrintable(yol));
        ayarla_ = reinterpret_cast<void (*)(const char*, int, const char*)>(adres("deneme_ayarla"));
        temizle_ = reinterpret_cast<void (*)()>(adres("deneme_temizle"));
        sayisi_ = reinterpret_cast<int (*)(const char*)>(adres("deneme_sayisi"));
        son_ = reinterpret_cast<const char* (*)(const char*)>(adres("deneme_son"));
        if (!ayarla_ || !temizle_ || !sayisi_ || !son_)
            qFatal("test component lacks its controls");
    }

    const QString& yol() const { return yol_; }

    // The answer of an operation ("oku:<file>" for one file of oku): a result
    // text, or an error of kind `tur` with `deger` as its message.
    void ayarla(const char* islem, const QByteArray& deger, int tur = AILE_TAMAM)
    {
        ayarla_(islem, tur, deger.constData());
    }
    void ayarla_json(const char* islem, const nv::json::Deger& deger)
    {
        ayarla(islem, QByteArray::fromStdString(deger.dump()));
    }
    void temizle() { temizle_(); }
    int sayisi(const char* islem) { return sayisi_(islem); }
    // The last arguments of an operation as a JSON list.
    nv::json::Deger son(const char* islem) { return nv::json::Deger::parse(son_(islem)); }

private:
    void* adres(const char* ad)
    {
#ifdef Q_OS_WIN
        return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(kutuphane_), ad));
#else
        return dlsym(kutuphane_, ad);
#endif
    }

    QString yol_;
    void* kutuphane_ = nullptr;
    void (*ayarla_)(const char*, int, const char*) = nullptr;
    void (*temizle_)() = nullptr;
    int (*sayisi_)(const char*) = nullptr;
    const char* (*son_)(const char*) = nullptr;
};
