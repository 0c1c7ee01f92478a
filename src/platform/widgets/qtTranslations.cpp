/*
 * Loads Qt's Chinese catalogue through a translator that falls back on a small table, and writes
 * byte counts with Chinese units. The two public functions share only Qt's default locale:
 * installing sets it, and the size text formats its number by it. Sizes written before the
 * installation therefore follow whatever default locale was set until then.
 */
#include "platform/widgets/qtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <utility>

namespace {

// Texts Qt asks for that its Chinese catalogue does not hold: the icon
// provider's, by which the file dialog names a folder's type.
constexpr char kIconProvider[] = "QAbstractFileIconProvider";
constexpr std::pair<const char*, const char16_t*> kIconProviderTexts[] = {{"Drive", u"驱动器"},
                                                                          {"Folder", u"文件夹"},
                                                                          {"File", u"文件"},
                                                                          {"Shortcut", u"快捷方式"},
                                                                          {"Unknown", u"未知"}};

class ChineseCatalogue : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        const QString found = QTranslator::translate(context, source, disambiguation, n);
        // The catalogue's own text wins; the table serves one context only, and an empty result
        // leaves the text untranslated here.
        if (!found.isEmpty() || qstrcmp(context, kIconProvider) != 0) return found;
        for (const auto& [english, chinese] : kIconProviderTexts)
            if (qstrcmp(source, english) == 0) return QString::fromUtf16(chinese);
        return found;
    }
};

} // namespace

QTranslator* installQtTranslations(QCoreApplication& app, const QString& folder) {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto translator = std::make_unique<ChineseCatalogue>();
    // On either failure the unique_ptr deletes the translator, but the default locale stays
    // Chinese.
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), from) ||
        !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    translator->setParent(&app);
    return translator.release();
}

QString chineseDataSize(qint64 bytes) {
    static constexpr const char16_t* kUnits[] = {u"字节",   u"千字节", u"兆字节", u"吉字节",
                                                 u"太字节", u"拍字节", u"艾字节"};
    int power = 0;
    // Each shift divides by 1024: 3000 leaves 2 after one step, so power is 1 and the number 3000
    // / 1024 = 2.93. The largest qint64 takes six steps, which reaches the last unit. A negative
    // count stays in plain bytes.
    for (quint64 rest = bytes < 0 ? 0 : quint64(bytes); rest >= 1024; rest >>= 10)
        ++power;
    const QLocale locale;
    const QString number = power ? locale.toString(double(bytes) / double(1ULL << (10 * power)), 'f', 2)
                                 : locale.toString(bytes);
    return number + u' ' + QString::fromUtf16(kUnits[power]);
}
