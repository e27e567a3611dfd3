// Writes the window's three stored pictures into a folder: horn-pictures OUTDIR

#include "pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The pictures need fonts, not a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication takes argc by reference and removes the Qt options it recognises, so the
    // count below sees only the program's own arguments.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: horn-pictures OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    try {
        for (const pictures::Stored &picture : pictures::stored) {
            const QString path = out.filePath(QLatin1String(picture.file));
            QFile file(path);
            const QByteArray bmp = pictures::toBmp(picture.draw());
            // Both a failed open and a short write count as failure. The folder is not created, so
            // it must already exist. Files written before a failure stay.
            if (!file.open(QIODevice::WriteOnly) || file.write(bmp) != bmp.size()) {
                std::fprintf(stderr, "horn-pictures: cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s: %lld bytes\n", qPrintable(path), static_cast<long long>(bmp.size()));
        }
    } catch (const std::exception &e) {
        // Drawing throws standard exceptions, for example when lettering cannot be fitted; the
        // program reports it and exits with 1.
        std::fprintf(stderr, "horn-pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
