// The Windows side of the platform layer, built by bash build.sh windows and run under Wine by
// bash build.sh windows-test: the file rules with Windows' own calls, the data file's whole
// replacement while the editor holds it open, the registry settings and the program lock.

#include "lang/file_reasons.h"
#include "platform/file_rules.h"
#include "platform/program_lock.h"
#include "platform/settings_store.h"
#include "record/data_file.h"
#include "record/field_catalogue.h"
#include "record/incident_record.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <windows.h>

using namespace morvex;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

bool setReadOnly(const QString& path, bool on) {
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const DWORD a = ::GetFileAttributesW(native.c_str());
    return ::SetFileAttributesW(native.c_str(),
                                on ? (a | FILE_ATTRIBUTE_READONLY) : (a & ~DWORD(FILE_ATTRIBUTE_READONLY)));
}

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class TestPlatformWin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusals();
    void linkIsRefused();
    void reasonsByCode_data();
    void reasonsByCode();
    void failuresNameTheirKind();
    void replacingFilePutsTheNewFileInPlace();
    void replacingFileKeepsTheOldFileWhenItCannotReplace();
    void batchWritesEveryFile();
    void dataFileHeldOpenIsReplacedWholeAndWrittenInPlace();
    void settingsLiveInTheRegistry();
    void programLockOfAKilledCopyIsTakenOver();
};

// The same refusals as on Linux, by Windows' attributes.
void TestPlatformWin::refusals() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.ini"));
    QCOMPARE(writeRefusal(file), QString()); // missing: may be created
    put(file, "x");
    QCOMPARE(writeRefusal(file), QString());
    QVERIFY(setReadOnly(file, true));
    QCOMPARE(writeRefusal(file), QString::fromLatin1(kRefusalReadOnly));
    ReplacingFile refused(file);
    QString error;
    QVERIFY(!refused.open(&error));
    QCOMPARE(error, QString::fromLatin1(kRefusalReadOnly));
    QVERIFY(setReadOnly(file, false));

    QCOMPARE(writeRefusal(dir.path()), QString::fromLatin1(kRefusalNotRegular));
    QCOMPARE(folderRefusal(dir.path()), QString());
    QCOMPARE(folderRefusal(file), QString::fromLatin1(kRefusalNotFolder));
    QCOMPARE(folderRefusal(dir.filePath(QStringLiteral("not yet"))), QString());
}

// A symbolic link is refused like on Linux, where the system lets this user make one: Windows
// does for an administrator or in developer mode; Wine answers yes and makes none, and makes no
// junctions either (FSCTL_SET_REPARSE_POINT is not supported).
void TestPlatformWin::linkIsRefused() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.ini"));
    put(file, "x");
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    const std::wstring linkName = QDir::toNativeSeparators(link).toStdWString();
    ::CreateSymbolicLinkW(linkName.c_str(), QDir::toNativeSeparators(file).toStdWString().c_str(), 0);
    if (::GetFileAttributesW(linkName.c_str()) == INVALID_FILE_ATTRIBUTES)
        QSKIP("this system makes no symbolic link for this user (Wine makes none)");
    QCOMPARE(writeRefusal(link), QString::fromLatin1(kRefusalSymbolicLink));
    QCOMPARE(folderRefusal(link), QString::fromLatin1(kRefusalSymbolicLink));
}

// Each error code of a kind: Windows' English text for morvex-tool, and in a window the kind's
// text in the editor's language, whether the reason came from our own calls (windowsReason) or
// in the system's words from Qt's file classes.
void TestPlatformWin::reasonsByCode_data() {
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("spanish");
    QTest::addColumn<QString>("catalan");
    QTest::newRow("access denied") << quint32(ERROR_ACCESS_DENIED) << "Access is denied."
                                   << "no hay permiso para escribir"
                                   << "no hi ha permís per escriure";
    QTest::newRow("sharing violation")
        << quint32(ERROR_SHARING_VIOLATION)
        << "The process cannot access the file because it is being used by another process."
        << "otro programa tiene el archivo abierto"
        << "un altre programa té l'arxiu obert";
    QTest::newRow("disk full") << quint32(ERROR_DISK_FULL) << "There is not enough space on the disk."
                               << "no queda espacio en el disco"
                               << "no queda espai al disc";
    QTest::newRow("path not found") << quint32(ERROR_PATH_NOT_FOUND)
                                    << "The system cannot find the path specified."
                                    << "el archivo o su carpeta ya no existen"
                                    << "l'arxiu o la seva carpeta ja no existeixen";
    QTest::newRow("write-protected") << quint32(ERROR_WRITE_PROTECT) << "The media is write protected."
                                     << "el disco es de solo lectura"
                                     << "el disc és de només lectura";
    QTest::newRow("read-only file") << quint32(ERROR_FILE_READ_ONLY) << "The specified file is read only."
                                    << "Archivo de solo lectura"
                                    << "Arxiu de només lectura";
}

void TestPlatformWin::reasonsByCode() {
    QFETCH(quint32, code);
    QFETCH(QString, english);
    QFETCH(QString, spanish);
    QFETCH(QString, catalan);
    QCOMPARE(windowsReason(code), english);
    QCOMPARE(fileFailureKind(english), windowsFailureKind(code));
    QVERIFY(windowsFailureKind(code) != FileFailureKind::Other);
    const QString quoted = QStringLiteral("C:\\Morvex\\Morvex_datos.dat: ") + english;
    QCOMPARE(texts::reasonIn(quoted, Lang::Spanish),
             QStringLiteral("C:\\Morvex\\Morvex_datos.dat: ") + spanish);
    QCOMPARE(texts::reasonIn(english, Lang::Catalan), catalan);
    // The system's words for the same code, as QFile::errorString() gives them.
    const QString system = qt_error_string(int(code)).trimmed();
    QCOMPARE(texts::reasonIn(system, Lang::Spanish), spanish);
    QCOMPARE(texts::reasonIn(system, Lang::Catalan), catalan);
}

// Real failures, from Windows itself: a file another handle holds without sharing, a folder
// that is not there, a data file another program holds while the editor replaces it.
void TestPlatformWin::failuresNameTheirKind() {
    QTemporaryDir dir;
    const QString held = dir.filePath(QStringLiteral("held.ini"));
    put(held, "x");
    const HANDLE h = ::CreateFileW(QDir::toNativeSeparators(held).toStdWString().c_str(), GENERIC_READ, 0,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(h != INVALID_HANDLE_VALUE);
    QFile other(held);
    QVERIFY(!other.open(QIODevice::ReadWrite));
    QCOMPARE(fileFailureKind(other.errorString()), FileFailureKind::InUse);
    QCOMPARE(texts::reasonIn(other.errorString(), Lang::Catalan),
             QStringLiteral("un altre programa té l'arxiu obert"));
    QFile update;
    QString error;
    QVERIFY(!openForUpdate(update, held, &error));
    QCOMPARE(error, windowsReason(ERROR_SHARING_VIOLATION));
    ::CloseHandle(h);

    ReplacingFile nowhere(dir.filePath(QStringLiteral("not there/a.ini")));
    QVERIFY(!nowhere.open(&error));
    QCOMPARE(fileFailureKind(error), FileFailureKind::NotFound);
    QCOMPARE(texts::reasonIn(error, Lang::Spanish), QStringLiteral("el archivo o su carpeta ya no existen"));
}

void TestPlatformWin::replacingFilePutsTheNewFileInPlace() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Start.ini"));
    put(target, "old");
    ReplacingFile file(target);
    QString error;
    QVERIFY2(file.open(&error), qPrintable(error));
    QVERIFY(file.write("new contents\r\n", &error));
    QCOMPARE(contents(target), QByteArray("old")); // nothing in place before the commit
    QVERIFY2(file.commit(&error), qPrintable(error));
    QCOMPARE(contents(target), QByteArray("new contents\r\n"));
    QVERIFY(leftovers(dir.path()).isEmpty());

    // An uncommitted file leaves the target and no temporary file behind.
    {
        ReplacingFile dropped(target);
        QVERIFY(dropped.open(&error));
        QVERIFY(dropped.write("lost", &error));
    }
    QCOMPARE(contents(target), QByteArray("new contents\r\n"));
    QVERIFY(leftovers(dir.path()).isEmpty());
}

// Windows replaces no file that another handle holds open: the old file stays, the reason is
// the system's, and the temporary file goes.
void TestPlatformWin::replacingFileKeepsTheOldFileWhenItCannotReplace() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Edicion.ini"));
    put(target, "old");
    QFile holder(target);
    QVERIFY(holder.open(QIODevice::ReadOnly));
    ReplacingFile file(target);
    QString error;
    QVERIFY(file.open(&error));
    QVERIFY(file.write("new", &error));
    QVERIFY(!file.commit(&error));
    QVERIFY2(fileFailureKind(error) != FileFailureKind::Other, qPrintable(error));
    holder.close();
    QCOMPARE(contents(target), QByteArray("old"));
    QVERIFY(leftovers(dir.path()).isEmpty());
}

// A folder in the way of a name is refused before anything is written for it; the others get
// their names at the commit.
void TestPlatformWin::batchWritesEveryFile() {
    QTemporaryDir dir;
    put(dir.filePath(QStringLiteral("b.jpg")), "old b");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("c.jpg")));
    ReplacingBatch batch(dir.path());
    QString error;
    QVERIFY(!batch.begin(QStringLiteral("c.jpg"), &error));
    QCOMPARE(error, QString::fromLatin1(kRefusalNotRegular));
    for (const char* name : {"a.jpg", "b.jpg"}) {
        QFile* f = batch.begin(QString::fromLatin1(name), &error);
        QVERIFY2(f, qPrintable(error));
        f->write(QByteArray("picture ") + name);
        QVERIFY2(batch.finish(&error), qPrintable(error));
    }
    QCOMPARE(contents(dir.filePath(QStringLiteral("b.jpg"))), QByteArray("old b"));
    QVERIFY(batch.commit().isEmpty());
    QCOMPARE(contents(dir.filePath(QStringLiteral("a.jpg"))), QByteArray("picture a.jpg"));
    QCOMPARE(contents(dir.filePath(QStringLiteral("b.jpg"))), QByteArray("picture b.jpg"));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("c.jpg"))).isDir());
    QVERIFY(leftovers(dir.path()).isEmpty());
}

// The editor holds the data file open from its load to its close. A file created empty at the
// first start is replaced whole at the close (the handle lets go of it first), a full one is
// written in place; both leave exactly one record and the handle usable.
void TestPlatformWin::dataFileHeldOpenIsReplacedWholeAndWrittenInPlace() {
    QTemporaryDir dir;
    const QString path = DataFile::pathIn(dir.path());
    DataFile data;
    QString error;
    QVERIFY2(data.open(path, &error), qPrintable(error));
    QCOMPARE(QFileInfo(path).size(), 0);
    IncidentRecord record = IncidentRecord::blankForm();
    QVERIFY2(data.writeRecord1(record, &error), qPrintable(error));
    QCOMPARE(QFileInfo(path).size(), qint64(kRecordSize));
    QCOMPARE(contents(path), record.bytes());
    record.setField(0, QStringLiteral("Antenas Martí, 45 €"));
    QVERIFY2(data.writeRecord1(record, &error), qPrintable(error));
    QCOMPARE(contents(path), record.bytes());
    IncidentRecord back;
    QVERIFY(data.readRecord1(back, &error));
    QVERIFY(back.field(0).startsWith(QStringLiteral("Antenas Martí, 45 €")));
    QVERIFY(leftovers(dir.path()).isEmpty());
}

void TestPlatformWin::settingsLiveInTheRegistry() {
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\MorvexTest-") +
                        QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        SettingsStore store(key, SettingsStore::Backing::Registry);
        QVERIFY(store.write(QStringLiteral("Sorvek"), QStringLiteral("Pasword"), QStringLiteral("Sorvekhijo"),
                            QStringLiteral("Castellano")));
        QVERIFY(store.writeBool(QStringLiteral("Sorvek"), QStringLiteral("CambiarTIPO"),
                                QStringLiteral("Button1"), true));
    }
    // Read back by another store, from the registry itself.
    SettingsStore again(key, SettingsStore::Backing::Registry);
    QCOMPARE(
        again.read(QStringLiteral("Sorvek"), QStringLiteral("Pasword"), QStringLiteral("Sorvekhijo"), {}),
        QStringLiteral("Castellano"));
    QCOMPARE(
        again.read(QStringLiteral("Sorvek"), QStringLiteral("CambiarTIPO"), QStringLiteral("Button1"), {}),
        QStringLiteral("True"));
    QCOMPARE(again.read(QStringLiteral("Sorvek"), QStringLiteral("Idioma"), QStringLiteral("Caption"),
                        QStringLiteral("Aun no Guardado en el REGEDIT")),
             QStringLiteral("Aun no Guardado en el REGEDIT"));
    QSettings registry(key + QStringLiteral("\\Sorvek"), QSettings::NativeFormat);
    QCOMPARE(registry.value(QStringLiteral("Pasword/Sorvekhijo")).toString(), QStringLiteral("Castellano"));
    QSettings(key, QSettings::NativeFormat).remove(QString());
}

// What a killed copy leaves: the lock file with its process number, which the next copy (on
// Windows often given that very number) must not take for a running copy.
void TestPlatformWin::programLockOfAKilledCopyIsTakenOver() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvex.lock"));
    put(path, QByteArray::number(QCoreApplication::applicationPid()) + "\nmorvex\n" +
                  QSysInfo::machineHostName().toUtf8() + '\n');
    QLockFile after(path);
    QCOMPARE(takeProgramLock(after), LockOutcome::Taken);
    QLockFile next(path);
    QCOMPARE(takeProgramLock(next), LockOutcome::InUse);
}

QTEST_GUILESS_MAIN(TestPlatformWin)
#include "tst_platform_win.moc"
