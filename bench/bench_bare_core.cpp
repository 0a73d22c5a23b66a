// The baseline of bench_tool: a bare QtCore program that reads record 1 of a data file and
// prints it as "field N: value" lines, as `morvex-tool record show` does with its 118 keys.

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QFile file(app.arguments().value(1));
    if (!file.open(QIODevice::ReadOnly)) return 2;
    const QByteArray record = file.read(4564);
    QFile output;
    output.open(stdout, QIODevice::WriteOnly);
    QTextStream out(&output);
    for (qsizetype i = 0; i < record.size(); i += 38)
        out << "field " << i << ": " << QString::fromLatin1(record.mid(i, 38)).trimmed() << '\n';
    return 0;
}
