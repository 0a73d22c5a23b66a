// libzip, loaded when the first bundle is read or written rather than when the program starts.
// libzip brings its own libraries (libcrypto among them, for encrypted archives) whose loading
// and relocation the program's start-up does not need. The functions the bundle code calls are
// defined here under libzip's own names: each finds libzip's function on its first call and
// forwards to it. Where libzip cannot be loaded, they fail as libzip fails (no archive, an
// error set), and the error's text says which library is missing.

#include <zip.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef MORVEX_LIBZIP_SONAME
#error "MORVEX_LIBZIP_SONAME names the libzip to load (its soname)"
#endif

namespace {

struct Library {
    void* handle = nullptr;
    std::string problem; // why it could not be loaded
};

const Library& library() {
    static const Library loaded = [] {
        Library l;
        l.handle = ::dlopen(MORVEX_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            const char* why = ::dlerror();
            l.problem =
                std::string(MORVEX_LIBZIP_SONAME " cannot be loaded") + (why ? ": " : "") + (why ? why : "");
        }
        return l;
    }();
    return loaded;
}

// libzip's function of that name and type, or null when libzip or the function is missing.
template <class Fn> Fn find(const char* name) {
    const Library& l = library();
    if (!l.handle) return nullptr;
    void* symbol = ::dlsym(l.handle, name);
    Fn fn = nullptr;
    static_assert(sizeof fn == sizeof symbol);
    std::memcpy(&fn, &symbol, sizeof fn);
    return fn;
}

// The text of the errors set here: libzip's own words are not there to be had.
const char* missingText() {
    const std::string& problem = library().problem;
    return problem.empty() ? "libzip lacks a function this program needs" : problem.c_str();
}

void setMissing(zip_error_t* error) {
    if (!error) return;
    error->zip_err = ZIP_ER_INTERNAL;
    error->sys_err = 0;
}

} // namespace

// Each function: libzip's, found once; `missing` is what it gives without it.
#define MORVEX_ZIP_FORWARD(result, name, params, args, missing)                                              \
    result name params {                                                                                     \
        using Fn = result(*) params;                                                                         \
        static const Fn real = find<Fn>(#name);                                                              \
        if (!real) missing;                                                                                  \
        return real args;                                                                                    \
    }

extern "C" {

// The error record is libzip's public struct; without libzip it is kept here.
MORVEX_ZIP_FORWARD(void, zip_error_init, (zip_error_t * error), (error), {
    error->zip_err = ZIP_ER_OK;
    error->sys_err = 0;
    error->str = nullptr;
    return;
})
MORVEX_ZIP_FORWARD(void, zip_error_fini, (zip_error_t * error), (error), {
    std::free(error->str);
    error->str = nullptr;
    return;
})
MORVEX_ZIP_FORWARD(void, zip_error_set, (zip_error_t * error, int zipError, int systemError),
                   (error, zipError, systemError), {
                       if (!error) return;
                       error->zip_err = zipError;
                       error->sys_err = systemError;
                       return;
                   })
MORVEX_ZIP_FORWARD(const char*, zip_error_strerror, (zip_error_t * error), (error), { return missingText(); })
MORVEX_ZIP_FORWARD(zip_int64_t, zip_error_to_data,
                   (const zip_error_t* error, void* data, zip_uint64_t length), (error, data, length), {
                       if (length < 2 * sizeof(int)) return -1;
                       std::memcpy(data, &error->zip_err, sizeof(int));
                       std::memcpy(static_cast<char*>(data) + sizeof(int), &error->sys_err, sizeof(int));
                       return zip_int64_t(2 * sizeof(int));
                   })
MORVEX_ZIP_FORWARD(void, zip_stat_init, (zip_stat_t * stat), (stat), {
    std::memset(stat, 0, sizeof *stat);
    stat->index = ZIP_UINT64_MAX;
    stat->mtime = time_t(-1);
    return;
})

// Sources and archives: without libzip none is made, so the others are never reached with one.
MORVEX_ZIP_FORWARD(zip_source_t*, zip_source_function_create,
                   (zip_source_callback callback, void* userdata, zip_error_t* error),
                   (callback, userdata, error), {
                       setMissing(error);
                       return nullptr;
                   })
MORVEX_ZIP_FORWARD(zip_t*, zip_open_from_source, (zip_source_t * source, int flags, zip_error_t* error),
                   (source, flags, error), {
                       setMissing(error);
                       return nullptr;
                   })
MORVEX_ZIP_FORWARD(zip_int64_t, zip_source_seek_compute_offset,
                   (zip_uint64_t offset, zip_uint64_t length, void* data, zip_uint64_t dataLength,
                    zip_error_t* error),
                   (offset, length, data, dataLength, error), {
                       setMissing(error);
                       return -1;
                   })
MORVEX_ZIP_FORWARD(void, zip_source_free, (zip_source_t * source), (source), { return; })
MORVEX_ZIP_FORWARD(zip_source_t*, zip_source_buffer,
                   (zip_t * archive, const void* data, zip_uint64_t length, int freep),
                   (archive, data, length, freep), { return nullptr; })
MORVEX_ZIP_FORWARD(int, zip_close, (zip_t * archive), (archive), { return -1; })
MORVEX_ZIP_FORWARD(void, zip_discard, (zip_t * archive), (archive), { return; })
MORVEX_ZIP_FORWARD(zip_error_t*, zip_get_error, (zip_t * archive), (archive), { return nullptr; })
MORVEX_ZIP_FORWARD(zip_int64_t, zip_get_num_entries, (zip_t * archive, zip_flags_t flags), (archive, flags),
                   { return -1; })
MORVEX_ZIP_FORWARD(const char*, zip_get_name, (zip_t * archive, zip_uint64_t index, zip_flags_t flags),
                   (archive, index, flags), { return nullptr; })
MORVEX_ZIP_FORWARD(int, zip_stat_index,
                   (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat),
                   (archive, index, flags, stat), { return -1; })
MORVEX_ZIP_FORWARD(int, zip_file_get_external_attributes,
                   (zip_t * archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t* system,
                    zip_uint32_t* attributes),
                   (archive, index, flags, system, attributes), { return -1; })
MORVEX_ZIP_FORWARD(zip_file_t*, zip_fopen_index, (zip_t * archive, zip_uint64_t index, zip_flags_t flags),
                   (archive, index, flags), { return nullptr; })
MORVEX_ZIP_FORWARD(zip_int64_t, zip_fread, (zip_file_t * file, void* data, zip_uint64_t length),
                   (file, data, length), { return -1; })
MORVEX_ZIP_FORWARD(int, zip_fclose, (zip_file_t * file), (file), { return -1; })
MORVEX_ZIP_FORWARD(const char*, zip_file_strerror, (zip_file_t * file), (file), { return missingText(); })
MORVEX_ZIP_FORWARD(zip_int64_t, zip_file_add,
                   (zip_t * archive, const char* name, zip_source_t* source, zip_flags_t flags),
                   (archive, name, source, flags), { return -1; })
MORVEX_ZIP_FORWARD(int, zip_set_file_compression,
                   (zip_t * archive, zip_uint64_t index, zip_int32_t method, zip_uint32_t flags),
                   (archive, index, method, flags), { return -1; })
MORVEX_ZIP_FORWARD(int, zip_file_set_mtime,
                   (zip_t * archive, zip_uint64_t index, time_t mtime, zip_flags_t flags),
                   (archive, index, mtime, flags), { return -1; })

// A list of commands ended by -1, as a bitmap: computed here (a list of any length cannot be
// passed on), as libzip documents it.
zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t first, ...) {
    zip_int64_t bitmap = ZIP_SOURCE_MAKE_COMMAND_BITMASK(first);
    va_list commands;
    // The declaration is libzip's: its last named parameter is an enumeration, which clang warns
    // about (it is passed as an int, as libzip's own definition reads it).
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
    va_start(commands, first);
#ifdef __clang__
#pragma clang diagnostic pop
#endif
    for (;;) {
        const int command = va_arg(commands, int);
        if (command < 0) break;
        bitmap |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
    }
    va_end(commands);
    return bitmap;
}

} // extern "C"
