/*
 * Gives libzip three sources driven by callbacks: a Qt device to read, a replacing file to write,
 * and a file on disk that is checked while it is read. Each factory allocates a state object and
 * passes it through create(); libzip then drives it with command codes until ZIP_SOURCE_FREE
 * deletes it. A failing command stores its error in that state, where libzip fetches it with
 * ZIP_SOURCE_ERROR. The sink and the checked source also leave a readable reason in the caller's
 * memory. That memory, like the device and the replacing file, is borrowed and must outlive the
 * source.
 */
#include "bundle/zip_io.h"

#include "platform/file_rules.h"

#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>

#include <cerrno>

namespace morvex::bundle {

namespace {

// Stores the error in the source's state and returns the -1 that libzip takes as failure, so a
// callback can fail in one return statement.
zip_int64_t fail(zip_error_t* error, int code) {
    zip_error_set(error, code, 0);
    return -1;
}

// Answers ZIP_SOURCE_STAT. Only the size is marked valid, so libzip treats the other fields as
// unknown. A buffer too small for zip_stat_t gives null from the macro, which has then set the
// error.
zip_int64_t statSize(void* data, zip_uint64_t len, zip_error_t* error, qint64 size) {
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, error);
    if (!st) return -1;
    zip_stat_init(st);
    st->size = zip_uint64_t(size);
    st->valid |= ZIP_STAT_SIZE;
    return sizeof(zip_stat_t);
}

// Seeks a device as libzip asks (offset from the start, the position or the end).
zip_int64_t seekDevice(QIODevice* device, qint64 length, void* data, zip_uint64_t len, zip_error_t* error) {
    // libzip's helper also refuses targets outside 0 to length: at position 40 of 100, a step of
    // +10 from the position gives 50, a step of +70 fails.
    const zip_int64_t to =
        zip_source_seek_compute_offset(zip_uint64_t(device->pos()), zip_uint64_t(length), data, len, error);
    if (to < 0) return -1;
    if (!device->seek(to)) return fail(error, ZIP_ER_SEEK);
    return 0;
}

struct DeviceSource {
    QIODevice* device;
    zip_error_t error;
};

zip_int64_t deviceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<DeviceSource*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Rewinds, since the device may stand anywhere, for instance after an earlier open and
        // read.
        return s->device->seek(0) ? 0 : fail(&s->error, ZIP_ER_SEEK);
    case ZIP_SOURCE_READ: {
        const qint64 n = s->device->read(static_cast<char*>(data), qint64(len));
        return n < 0 ? fail(&s->error, ZIP_ER_READ) : n;
    }
    case ZIP_SOURCE_CLOSE:
        // The device stays open: it belongs to the caller, and libzip may open the source again.
        return 0;
    case ZIP_SOURCE_STAT:
        return statSize(data, len, &s->error, s->device->size());
    case ZIP_SOURCE_SEEK:
        return seekDevice(s->device, s->device->size(), data, len, &s->error);
    case ZIP_SOURCE_TELL:
        return s->device->pos();
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
        return fail(&s->error, ZIP_ER_OPNOTSUPP);
    }
}

// State of the writing source. open is true from a successful BEGIN_WRITE until commit or
// rollback, which is how FREE knows that an unfinished write must be cancelled.
struct Sink {
    ReplacingFile* file;
    QString* reason;
    zip_error_t error;
    bool open = false;
};

zip_int64_t sinkCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<Sink*>(userdata);
    QFile& out = s->file->device();
    switch (cmd) {
    case ZIP_SOURCE_STAT:
        // A new archive: nothing is there to read (libzip takes a read error with ENOENT so).
        zip_error_set(&s->error, ZIP_ER_READ, ENOENT);
        return -1;
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
        return 0;
    case ZIP_SOURCE_READ:
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE: {
        // The replacing file is opened only here, so a sink freed before any write has nothing to
        // cancel.
        if (!s->file->open(s->reason)) return fail(&s->error, ZIP_ER_OPEN);
        s->open = true;
        return 0;
    }
    case ZIP_SOURCE_WRITE: {
        const qint64 n = out.write(static_cast<const char*>(data), qint64(len));
        // A short write, say 100 of 4096 bytes, counts as a failure too, so an incomplete archive
        // is not committed.
        if (n == qint64(len)) return n;
        *s->reason = out.errorString();
        return fail(&s->error, ZIP_ER_WRITE);
    }
    case ZIP_SOURCE_SEEK_WRITE:
        return seekDevice(&out, out.size(), data, len, &s->error);
    case ZIP_SOURCE_TELL_WRITE:
        return out.pos();
    case ZIP_SOURCE_COMMIT_WRITE: {
        // Cleared before the commit, whatever its result, so that FREE does not cancel a file
        // already handed to commit().
        s->open = false;
        return s->file->commit(s->reason) ? 0 : fail(&s->error, ZIP_ER_WRITE);
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_REMOVE:
        s->open = false;
        s->file->cancel();
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        if (s->open) s->file->cancel();
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        return fail(&s->error, ZIP_ER_OPNOTSUPP);
    }
}

struct Streamed {
    QString path;
    StreamedFileCheck* check;
    QFile file;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    qint64 read = 0;
    zip_error_t error;
};

zip_int64_t streamedFail(Streamed* s, const QString& reason, int code) {
    s->check->reason = reason;
    return fail(&s->error, code);
}

zip_int64_t streamedCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* s = static_cast<Streamed*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->file.setFileName(s->path);
        if (!s->file.open(QIODevice::ReadOnly)) return streamedFail(s, s->file.errorString(), ZIP_ER_OPEN);
        // Count and hash start afresh on each open; otherwise a second pass would add to the first
        // and fail the checks at the end.
        s->hash.reset();
        s->read = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // One byte more than expected is enough to see that the file grew.
        const qint64 want = qMin(qint64(len), s->check->size + 1 - s->read);
        // With size 10 and 8 bytes read, at most 3 are asked for; if all 3 arrive, read becomes 11
        // and the growth test below fails the source.
        const qint64 n = want > 0 ? s->file.read(static_cast<char*>(data), want) : 0;
        if (n < 0) return streamedFail(s, s->file.errorString(), ZIP_ER_READ);
        s->hash.addData(QByteArrayView(static_cast<const char*>(data), n));
        s->read += n;
        if (s->read > s->check->size)
            return streamedFail(s, QStringLiteral("the file grew while the bundle was made"), ZIP_ER_READ);
        // Only at the end of the data is the hash complete. The length is compared first, so a
        // shorter file gets its own reason rather than the general one.
        if (n == 0) {
            if (s->read != s->check->size)
                return streamedFail(s, QStringLiteral("the file shrank while the bundle was made"),
                                    ZIP_ER_READ);
            // toHex() gives lower-case digits, so the expected hash must be lower case as well.
            if (QString::fromLatin1(s->hash.result().toHex()) != s->check->sha256)
                return streamedFail(s, QStringLiteral("the file changed while the bundle was made"),
                                    ZIP_ER_READ);
        }
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        s->file.close();
        return 0;
    case ZIP_SOURCE_STAT:
        // Reports the expected size, not the file's present one; the read command then holds the
        // file to it.
        return statSize(data, len, &s->error, s->check->size);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seeking is not offered: the hash is right only if the bytes pass once, in order, from
        // the start.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        return fail(&s->error, ZIP_ER_OPNOTSUPP);
    }
}

// Takes ownership of state. On success ZIP_SOURCE_FREE deletes it; when libzip cannot make the
// source, it is deleted here and the caller gets null with error set.
template <typename State>
zip_source_t* create(zip_source_callback callback, State* state, zip_error_t* error) {
    zip_error_init(&state->error);
    zip_source_t* source = zip_source_function_create(callback, state, error);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
    }
    return source;
}

} // namespace

QString zipErrorText(zip_error_t* error) {
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString zipErrorText(zip_t* archive) {
    return zipErrorText(zip_get_error(archive));
}

zip_source_t* deviceSource(QIODevice* device, zip_error_t* error) {
    return create(&deviceCallback, new DeviceSource{device, {}}, error);
}

zip_source_t* replacingFileSink(ReplacingFile* file, QString* reason, zip_error_t* error) {
    return create(&sinkCallback, new Sink{file, reason, {}, false}, error);
}

zip_source_t* streamedFileSource(const QString& path, StreamedFileCheck* check, zip_error_t* error) {
    auto* s = new Streamed;
    s->path = path;
    s->check = check;
    return create(&streamedCallback, s, error);
}

} // namespace morvex::bundle
