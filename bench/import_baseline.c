/* The import's floor: what morvex-tool export --sqlite does to data files, written plainly in C on
 * the SQLite C API, for bench_export to time beside the tool.
 *
 *   import_baseline [--savepoints] LAYOUT DB FILE...
 *
 * DB is a database the tool's own schema creation made (same tables, indexes, FTS5 index and its
 * triggers); it is opened as the tool opens it (foreign keys on, write-ahead log, temporary storage
 * in memory as during the tool's import) and every file
 * goes in one transaction (BEGIN IMMEDIATE ... COMMIT), as the tool's import does. For each file:
 * read its first record, SHA-256 of it, look the record up by its hash, and when it is new decode
 * it into the same column values (Windows-1252 to UTF-8, blanks stripped, the measurement date,
 * the coordinates, the channel rows judged against the stored limits, their worst values, the
 * search text) and insert the incident, its 'new' status and its channel rows (all in one
 * statement) with positional parameters; before the commit, index their texts in the FTS5
 * table in one statement and mark the new incidents that have a duplicate with the tool's own
 * look-ups. What it leaves out is what only the tool does: the check for bundles, the outcome of
 * each file, and (unless --savepoints) the savepoint each file is stored in, so that a file the
 * database refuses is undone alone.
 *
 * LAYOUT (written by bench_export from the field catalogue, so both read one record layout):
 *   columns N, then N lines: the incidents columns the import writes, in order
 *   fields N, then N lines "offset width": the keyed fields of the record
 *   rows 10, then 10 lines "channel ad level cber mer cn": indices among the keyed fields
 *   date I / coordinates I / search I1 I2 I3 I4 I5 / status S / user U
 * The coordinates are read in the decimal forms ("41.38, 2.17", "41.38 2.17", "41,38; 2,17");
 * the benchmark's files hold those or an address. */

#define _GNU_SOURCE /* M_PI */
#include <sqlite3.h>

#include <ctype.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define RECORD_SIZE 4564
#define MAX_FIELDS 128
#define MAX_COLUMNS 160
#define ROWS 10

static int fieldCount, columnCount;
static int fieldOffset[MAX_FIELDS], fieldWidth[MAX_FIELDS];
static char* columns[MAX_COLUMNS];
static int rowField[ROWS][6]; /* channel, ad, level, cber, mer, cn */
static int dateField, coordinatesField, searchField[5];
static char user[256];
static double levelMin, levelMax, merMin, cberMax;

static void die(const char* what, sqlite3* db) {
    fprintf(stderr, "import_baseline: %s%s%s\n", what, db ? ": " : "", db ? sqlite3_errmsg(db) : "");
    exit(1);
}

/* ---- SHA-256 (FIPS 180-4) ---- */

static const uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

#define ROR(x, n) (((x) >> (n)) | ((x) << (32 - (n))))

static void block(uint32_t h[8], const unsigned char* p) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t)p[4 * i] << 24 | (uint32_t)p[4 * i + 1] << 16 | (uint32_t)p[4 * i + 2] << 8 |
               p[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = ROR(w[i - 15], 7) ^ ROR(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = ROR(w[i - 2], 17) ^ ROR(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = k + (ROR(e, 6) ^ ROR(e, 11) ^ ROR(e, 25)) + ((e & f) ^ (~e & g)) + K[i] + w[i];
        const uint32_t t2 = (ROR(a, 2) ^ ROR(a, 13) ^ ROR(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += k;
}

#if defined(__x86_64__) && defined(__GNUC__)
/* The processor's SHA instructions where it has them, as the tool's own SHA-256 takes them. */
#include <cpuid.h>
#include <immintrin.h>

static int cpuHasSha(void) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & (1u << 9)) || !(c & (1u << 19)) ||
        __get_cpuid_max(0, NULL) < 7)
        return 0;
    __cpuid_count(7, 0, a, b, c, d);
    return (b >> 29) & 1;
}

__attribute__((target("sha,sse4.1,ssse3"))) static void blocksSha(uint32_t state[8],
                                                                  const unsigned char* data, size_t blocks) {
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)&state[0]), 0xB1);
    __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)&state[4]), 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);
    for (; blocks; --blocks, data += 64) {
        const __m128i save0 = state0, save1 = state1;
        __m128i w[4];
        for (int i = 0; i < 16; ++i) {
            if (i < 4)
                w[i] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(data + 16 * i)), byteSwap);
            else
                w[i % 4] =
                    _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(w[i % 4], w[(i + 1) % 4]),
                                                       _mm_alignr_epi8(w[(i + 3) % 4], w[(i + 2) % 4], 4)),
                                         w[(i + 3) % 4]);
            __m128i m = _mm_add_epi32(w[i % 4], _mm_loadu_si128((const __m128i*)&K[4 * i]));
            state1 = _mm_sha256rnds2_epu32(state1, state0, m);
            m = _mm_shuffle_epi32(m, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, m);
        }
        state0 = _mm_add_epi32(state0, save0);
        state1 = _mm_add_epi32(state1, save1);
    }
    tmp = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    _mm_storeu_si128((__m128i*)&state[0], _mm_blend_epi16(tmp, state1, 0xF0));
    _mm_storeu_si128((__m128i*)&state[4], _mm_alignr_epi8(state1, tmp, 8));
}
#endif

static void blocks(uint32_t h[8], const unsigned char* p, size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    static int sha = -1;
    if (sha < 0) sha = cpuHasSha();
    if (sha) {
        blocksSha(h, p, n);
        return;
    }
#endif
    for (; n; --n, p += 64)
        block(h, p);
}

static void sha256Hex(const unsigned char* data, size_t n, char out[65]) {
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const size_t i = n / 64 * 64;
    blocks(h, data, n / 64);
    unsigned char last[128] = {0};
    const size_t rest = n - i;
    memcpy(last, data + i, rest);
    last[rest] = 0x80;
    const size_t total = rest < 56 ? 64 : 128;
    const uint64_t bits = (uint64_t)n * 8;
    for (int b = 0; b < 8; ++b)
        last[total - 1 - b] = (unsigned char)(bits >> (8 * b));
    blocks(h, last, total / 64);
    static const char hex[] = "0123456789abcdef";
    for (int w = 0; w < 8; ++w)
        for (int b = 0; b < 4; ++b) {
            const unsigned v = (h[w] >> (24 - 8 * b)) & 0xff;
            out[8 * w + 2 * b] = hex[v >> 4];
            out[8 * w + 2 * b + 1] = hex[v & 15];
        }
    out[64] = 0;
}

/* ---- Windows-1252 ---- */

static const unsigned short kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

/* Appends the UTF-8 of n Windows-1252 bytes at *out; returns the bytes written. */
static size_t toUtf8(const unsigned char* s, size_t n, char* out) {
    char* d = out;
    for (size_t i = 0; i < n; ++i) {
        const unsigned b = s[i];
        if (b < 0x80) {
            *d++ = (char)b;
            continue;
        }
        const unsigned u = b < 0xA0 ? kHigh[b - 0x80] : b;
        if (u < 0x800) {
            *d++ = (char)(0xC0 | (u >> 6));
        } else {
            *d++ = (char)(0xE0 | (u >> 12));
            *d++ = (char)(0x80 | ((u >> 6) & 0x3F));
        }
        *d++ = (char)(0x80 | (u & 0x3F));
    }
    return (size_t)(d - out);
}

static unsigned char lowerCp1252(unsigned char b) {
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return (unsigned char)(b + 0x20);
    if (b == 0x8A || b == 0x8C || b == 0x8E) return (unsigned char)(b + 0x10);
    if (b == 0x9F) return 0xFF;
    return b;
}

/* ---- One record's values ---- */

typedef struct {
    const unsigned char* p; /* the field's bytes, blanks stripped */
    size_t n;
} Field;

enum Kind { EMPTY, EXACT, BELOW, ABOVE, UNPARSED };
typedef struct {
    enum Kind kind;
    double value;
} Measured;

static int isBlank(unsigned char c) {
    /* What QString::trimmed() strips, among the code page's characters. */
    return c == ' ' || (c >= 9 && c <= 13) || c == 0xA0;
}

static Field trimmed(Field f) {
    while (f.n && isBlank(f.p[0]))
        ++f.p, --f.n;
    while (f.n && isBlank(f.p[f.n - 1]))
        --f.n;
    return f;
}

/* A measurement box: "12.5", "-62,5", "1E-5", "<2", ">=9", "65 dBµV". */
static Measured measured(Field f, int unit /* 0 none, 1 level, 2 dB */) {
    Measured m = {EMPTY, 0};
    f = trimmed(f);
    if (!f.n) return m;
    m.kind = UNPARSED;
    if (f.n > 64) return m;
    size_t i = 0;
    enum Kind kind = EXACT;
    if (f.p[0] == '<' || f.p[0] == '>') {
        kind = f.p[0] == '<' ? BELOW : ABOVE;
        i = f.n > 1 && f.p[1] == '=' ? 2 : 1;
    }
    while (i < f.n && isBlank(f.p[i]))
        ++i;
    char number[80];
    size_t k = 0, digits = 0;
    int point = 0;
    if (i < f.n && (f.p[i] == '+' || f.p[i] == '-')) {
        if (f.p[i] == '-') number[k++] = '-';
        ++i;
    }
    for (; i < f.n; ++i) {
        const unsigned char c = f.p[i];
        if (c >= '0' && c <= '9') {
            number[k++] = (char)c;
            ++digits;
        } else if ((c == '.' || c == ',') && !point) {
            point = 1;
            number[k++] = '.';
        } else {
            break;
        }
    }
    if (!digits) return m;
    if (i < f.n && (f.p[i] == 'e' || f.p[i] == 'E')) {
        size_t j = i + 1;
        number[k++] = 'e';
        if (j < f.n && (f.p[j] == '+' || f.p[j] == '-')) {
            if (f.p[j] == '-') number[k++] = '-';
            ++j;
        }
        const size_t first = j;
        while (j < f.n && f.p[j] >= '0' && f.p[j] <= '9')
            number[k++] = (char)f.p[j++];
        if (j == first) return m;
        i = j;
    }
    number[k] = 0;
    Field rest = trimmed((Field){f.p + i, f.n - i});
    if (rest.n) {
        int ok = 0;
        if (unit == 1 && rest.n == 4)
            ok = tolower(rest.p[0]) == 'd' && tolower(rest.p[1]) == 'b' &&
                 (rest.p[2] == 0xB5 || tolower(rest.p[2]) == 'u') && tolower(rest.p[3]) == 'v';
        if (unit == 2 && rest.n == 2) ok = tolower(rest.p[0]) == 'd' && tolower(rest.p[1]) == 'b';
        if (!ok) return m;
    }
    const double v = strtod(number, NULL);
    if (!isfinite(v)) return m;
    m.kind = kind;
    m.value = v;
    return m;
}

enum Verdict { NOT_MEASURED, WITHIN, OUTSIDE, UNDECIDED, NOT_JUDGED };

static enum Verdict atLeast(Measured v, double min) {
    switch (v.kind) {
    case EMPTY:
        return NOT_MEASURED;
    case EXACT:
        return v.value >= min ? WITHIN : OUTSIDE;
    case BELOW:
        return v.value <= min ? OUTSIDE : UNDECIDED;
    case ABOVE:
        return v.value >= min ? WITHIN : UNDECIDED;
    default:
        return NOT_JUDGED;
    }
}

static enum Verdict atMost(Measured v, double max) {
    switch (v.kind) {
    case EMPTY:
        return NOT_MEASURED;
    case EXACT:
        return v.value <= max ? WITHIN : OUTSIDE;
    case BELOW:
        return v.value <= max ? WITHIN : UNDECIDED;
    case ABOVE:
        return v.value >= max ? OUTSIDE : UNDECIDED;
    default:
        return NOT_JUDGED;
    }
}

/* "dd/MM/yyyy" of a real date to "yyyy-MM-dd". */
static int isoDate(Field f, char out[11]) {
    f = trimmed(f);
    if (f.n != 10 || f.p[2] != '/' || f.p[5] != '/') return 0;
    for (int i = 0; i < 10; ++i)
        if (i != 2 && i != 5 && !isdigit(f.p[i])) return 0;
    const int d = (f.p[0] - '0') * 10 + f.p[1] - '0', m = (f.p[3] - '0') * 10 + f.p[4] - '0';
    const int y = (f.p[6] - '0') * 1000 + (f.p[7] - '0') * 100 + (f.p[8] - '0') * 10 + f.p[9] - '0';
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || y < 1) return 0;
    const int leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > days[m - 1] + (m == 2 && leap)) return 0;
    memcpy(out, f.p + 6, 4);
    out[4] = '-';
    memcpy(out + 5, f.p + 3, 2);
    out[7] = '-';
    memcpy(out + 8, f.p, 2);
    out[10] = 0;
    return 1;
}

/* One decimal number at *i (a comma as the decimal point when comma says so). */
static int decimal(Field f, size_t* i, int comma, double* v) {
    char buf[64];
    size_t k = 0, digits = 0;
    if (*i < f.n && (f.p[*i] == '-' || f.p[*i] == '+')) buf[k++] = (char)f.p[(*i)++];
    int point = 0;
    while (*i < f.n && k < 60) {
        const unsigned char c = f.p[*i];
        if (isdigit(c)) {
            buf[k++] = (char)c, ++digits;
        } else if ((c == '.' || (comma && c == ',')) && !point) {
            buf[k++] = '.', point = 1;
        } else {
            break;
        }
        ++*i;
    }
    buf[k] = 0;
    if (!digits) return 0;
    *v = strtod(buf, NULL);
    return 1;
}

/* "41.38, 2.17", "41.38 2.17", "41,38; 2,17": latitude then longitude. */
static int coordinates(Field f, double* lat, double* lon) {
    f = trimmed(f);
    if (!f.n) return 0;
    const int comma = memchr(f.p, ';', f.n) != NULL;
    size_t i = 0;
    if (!decimal(f, &i, comma, lat)) return 0;
    while (i < f.n && (isBlank(f.p[i]) || f.p[i] == ',' || f.p[i] == ';'))
        ++i;
    if (!decimal(f, &i, comma, lon) || i != f.n) return 0;
    return fabs(*lat) <= 90 && fabs(*lon) <= 180;
}

/* ---- Duplicates ---- */

static sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = NULL;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, NULL) != SQLITE_OK) die(sql, db);
    return s;
}

/* Days since 1970 of "yyyy-MM-dd". */
static long dayNumber(const char* d) {
    int y = atoi(d), m = atoi(d + 5), day = atoi(d + 8);
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

static double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    const double rad = M_PI / 180.0, dLat = (lat2 - lat1) * rad, dLon = (lon2 - lon1) * rad;
    const double a =
        sin(dLat / 2) * sin(dLat / 2) + cos(lat1 * rad) * cos(lat2 * rad) * sin(dLon / 2) * sin(dLon / 2);
    return 2 * 6371000.0 * asin(fmin(1.0, sqrt(a)));
}

#define IDS_AT_ONCE 500

static void flag(sqlite3* db, sqlite3_stmt* insert, sqlite3_int64 id) {
    sqlite3_bind_int64(insert, 1, id);
    if (sqlite3_step(insert) != SQLITE_DONE) die("with_duplicates", db);
    sqlite3_reset(insert);
}

/* The incidents added after `after` that have a duplicate (a picture of the same bytes, or one
 * measured within 100 m and 30 days), and those duplicates, into "with_duplicates": the tool's
 * own look-ups before its commit (src/export/incident_work.cpp), through "incidents_near". */
static void markDuplicates(sqlite3* db, sqlite3_int64 after) {
    sqlite3_stmt* insert =
        prepare(db, "INSERT INTO with_duplicates (incident) VALUES (?) ON CONFLICT (incident) DO NOTHING");
    sqlite3_stmt* q =
        prepare(db, "SELECT p.incident, q.incident FROM pictures p JOIN pictures q ON q.sha256 = "
                    "p.sha256 AND q.incident <> p.incident WHERE p.incident > ?");
    sqlite3_bind_int64(q, 1, after);
    while (sqlite3_step(q) == SQLITE_ROW) {
        flag(db, insert, sqlite3_column_int64(q, 0));
        flag(db, insert, sqlite3_column_int64(q, 1));
    }
    sqlite3_finalize(q);
    q = prepare(db, "SELECT MAX(id) FROM incidents");
    const sqlite3_int64 highest = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : 0;
    sqlite3_finalize(q);
    sqlite3_stmt* near = prepare(
        db,
        "WITH k (d) AS (VALUES (-2), (-1), (0), (1), (2)) SELECT a.id, a.latitude, a.longitude, "
        "a.measured_on, b.id, b.latitude, b.longitude, b.measured_on FROM incidents a CROSS JOIN k JOIN "
        "incidents b ON CAST(a.latitude * 1000 AS INTEGER) + k.d BETWEEN CAST((a.latitude - ?) * 1000 AS "
        "INTEGER) AND CAST((a.latitude + ?) * 1000 AS INTEGER) AND CAST(b.latitude * 1000 AS INTEGER) = "
        "CAST(a.latitude * 1000 AS INTEGER) + k.d AND b.longitude BETWEEN a.longitude - ? AND a.longitude + "
        "? "
        "AND b.measured_on BETWEEN date(a.measured_on, '-30 days') AND date(a.measured_on, '+30 days') AND "
        "b.latitude BETWEEN a.latitude - ? AND a.latitude + ? AND b.id <> a.id WHERE a.latitude IS NOT NULL "
        "AND a.longitude IS NOT NULL AND a.measured_on IS NOT NULL AND a.id > ? AND a.id <= ?");
    const double box[6] = {0.001, 0.001, 0.002, 0.002, 0.001, 0.001};
    for (int k = 0; k < 6; ++k)
        sqlite3_bind_double(near, k + 1, box[k]);
    for (sqlite3_int64 from = after; from < highest; from += IDS_AT_ONCE) {
        sqlite3_bind_int64(near, 7, from);
        sqlite3_bind_int64(near, 8, from + IDS_AT_ONCE);
        while (sqlite3_step(near) == SQLITE_ROW) {
            const long apart = labs(dayNumber((const char*)sqlite3_column_text(near, 3)) -
                                    dayNumber((const char*)sqlite3_column_text(near, 7)));
            if (apart > 30) continue;
            if (metresBetween(sqlite3_column_double(near, 1), sqlite3_column_double(near, 2),
                              sqlite3_column_double(near, 5), sqlite3_column_double(near, 6)) > 100)
                continue;
            flag(db, insert, sqlite3_column_int64(near, 0));
            flag(db, insert, sqlite3_column_int64(near, 4));
        }
        sqlite3_reset(near);
    }
    sqlite3_finalize(near);
    sqlite3_finalize(insert);
}

/* ---- The import ---- */

static void step(sqlite3* db, sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE) die("insert", db);
    sqlite3_reset(s);
}

static void readLayout(const char* path) {
    FILE* f = fopen(path, "r");
    if (!f) die("cannot read the layout", NULL);
    char line[512];
    if (fscanf(f, "columns %d\n", &columnCount) != 1 || columnCount > MAX_COLUMNS)
        die("layout: columns", NULL);
    for (int i = 0; i < columnCount; ++i) {
        if (!fgets(line, sizeof line, f)) die("layout: column", NULL);
        line[strcspn(line, "\n")] = 0;
        columns[i] = strdup(line);
    }
    if (fscanf(f, "fields %d\n", &fieldCount) != 1 || fieldCount > MAX_FIELDS) die("layout: fields", NULL);
    for (int i = 0; i < fieldCount; ++i)
        if (fscanf(f, "%d %d\n", &fieldOffset[i], &fieldWidth[i]) != 2) die("layout: field", NULL);
    int rows = 0;
    if (fscanf(f, "rows %d\n", &rows) != 1 || rows != ROWS) die("layout: rows", NULL);
    for (int r = 0; r < ROWS; ++r)
        for (int k = 0; k < 6; ++k)
            if (fscanf(f, "%d", &rowField[r][k]) != 1) die("layout: row", NULL);
    if (fscanf(f, " date %d coordinates %d search %d %d %d %d %d user ", &dateField, &coordinatesField,
               &searchField[0], &searchField[1], &searchField[2], &searchField[3], &searchField[4]) != 7)
        die("layout: date, coordinates, search", NULL);
    if (!fgets(user, sizeof user, f)) die("layout: user", NULL);
    user[strcspn(user, "\n")] = 0;
    fclose(f);
}

static void keepMin(int* has, double* slot, double v) {
    if (!*has || v < *slot) *slot = v;
    *has = 1;
}
static void keepMax(int* has, double* slot, double v) {
    if (!*has || v > *slot) *slot = v;
    *has = 1;
}

static const char* kindWord(enum Kind k) {
    return k == EXACT ? "=" : k == BELOW ? "<" : k == ABOVE ? ">" : NULL;
}

int main(int argc, char** argv) {
    const int savepoints = argc > 1 && strcmp(argv[1], "--savepoints") == 0;
    if (savepoints) ++argv, --argc;
    if (argc < 3) {
        fprintf(stderr, "usage: import_baseline [--savepoints] LAYOUT DB FILE...\n");
        return 2;
    }
    readLayout(argv[1]);
    sqlite3* db = NULL;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, NULL) != SQLITE_OK) die("open", db);
    if (sqlite3_exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA temp_store = MEMORY",
                     NULL, NULL, NULL) != SQLITE_OK)
        die("pragmas", db);
    {
        sqlite3_stmt* q = prepare(db, "SELECT level_min, level_max, mer_min, cber_max FROM norm_limits");
        if (sqlite3_step(q) != SQLITE_ROW) die("norm_limits", db);
        levelMin = sqlite3_column_double(q, 0), levelMax = sqlite3_column_double(q, 1);
        merMin = sqlite3_column_double(q, 2), cberMax = sqlite3_column_double(q, 3);
        sqlite3_finalize(q);
    }
    char importedAt[32];
    const time_t now = time(NULL);
    strftime(importedAt, sizeof importedAt, "%Y-%m-%dT%H:%M:%SZ", gmtime(&now));

    /* The statements, prepared once. */
    char* sql = malloc(16384);
    int at = sprintf(sql, "INSERT INTO incidents (");
    for (int i = 0; i < columnCount; ++i)
        at += sprintf(sql + at, "%s\"%s\"", i ? ", " : "", columns[i]);
    at += sprintf(sql + at, ") VALUES (");
    for (int i = 0; i < columnCount; ++i)
        at += sprintf(sql + at, "%s?", i ? ", " : "");
    sprintf(sql + at, ") ON CONFLICT (record_sha256) DO NOTHING");
    sqlite3_stmt* insert = prepare(db, sql);
    sqlite3_stmt* lookup = prepare(db, "SELECT file FROM incidents WHERE record_sha256 = ?");
    sqlite3_stmt* savepoint = prepare(db, "SAVEPOINT file");
    sqlite3_stmt* release = prepare(db, "RELEASE SAVEPOINT file");
    sqlite3_stmt* status = prepare(
        db,
        "INSERT INTO status (incident, status, changed_by, changed_at, note) VALUES (?, 'new', ?, ?, '')");
    sqlite3_stmt* channels[ROWS + 1] = {NULL};
    for (int n = 1; n <= ROWS; ++n) {
        at = sprintf(sql, "INSERT INTO channels (incident, row_number, channel, ad_state, level, level_kind, "
                          "cber, cber_kind, mer, mer_kind) VALUES ");
        for (int r = 0; r < n; ++r)
            at += sprintf(sql + at, "%s(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", r ? ", " : "");
        channels[n] = prepare(db, sql);
    }
    free(sql);

    if (sqlite3_exec(db, "BEGIN IMMEDIATE", NULL, NULL, NULL) != SQLITE_OK) die("begin", db);
    sqlite3_int64 before = 0;
    {
        sqlite3_stmt* q = prepare(db, "SELECT MAX(id) FROM incidents");
        if (sqlite3_step(q) == SQLITE_ROW) before = sqlite3_column_int64(q, 0);
        sqlite3_finalize(q);
    }
    unsigned char record[RECORD_SIZE];
    char texts[4 * RECORD_SIZE + 4096];
    long added = 0, already = 0, skipped = 0;
    for (int a = 3; a < argc; ++a) {
        const char* file = argv[a];
        FILE* f = fopen(file, "rb");
        if (!f || fread(record, 1, RECORD_SIZE, f) != RECORD_SIZE) {
            if (f) fclose(f);
            ++skipped;
            continue;
        }
        fclose(f);
        char sha[65];
        sha256Hex(record, RECORD_SIZE, sha);
        sqlite3_bind_text(lookup, 1, sha, 64, SQLITE_STATIC);
        const int found = sqlite3_step(lookup);
        sqlite3_reset(lookup);
        if (found == SQLITE_ROW) {
            ++already;
            continue;
        }
        if (found != SQLITE_DONE) die("look-up", db);
        if (savepoints) step(db, savepoint);

        /* The values: file, record_sha256, the fields. */
        int p = 0;
        sqlite3_bind_text(insert, ++p, file, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, ++p, sha, 64, SQLITE_STATIC);
        Field fields[MAX_FIELDS];
        size_t used = 0;
        for (int i = 0; i < fieldCount; ++i) {
            Field v = {record + fieldOffset[i], (size_t)fieldWidth[i]};
            while (v.n && v.p[0] == ' ')
                ++v.p, --v.n;
            while (v.n && v.p[v.n - 1] == ' ')
                --v.n;
            fields[i] = v;
            const size_t n = toUtf8(v.p, v.n, texts + used);
            sqlite3_bind_text(insert, ++p, texts + used, (int)n, SQLITE_STATIC);
            used += n;
        }
        sqlite3_bind_text(insert, ++p, importedAt, -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, ++p, 0); /* picture_count: a data file has none */

        char date[11];
        if (isoDate(fields[dateField], date))
            sqlite3_bind_text(insert, ++p, date, 10, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(insert, ++p);
        double lat, lon;
        const int located = coordinates(fields[coordinatesField], &lat, &lon);
        if (located) {
            sqlite3_bind_double(insert, ++p, lat);
            sqlite3_bind_double(insert, ++p, lon);
        } else {
            sqlite3_bind_null(insert, ++p);
            sqlite3_bind_null(insert, ++p);
        }

        /* The channel rows, judged. */
        struct {
            int number;
            Field channel, ad;
            Measured level, cber, mer;
        } rows[ROWS];
        int rowCount = 0, channelCount = 0, below = 0;
        int has[8] = {0}, hasMer = 0;
        double worst[8] = {0}, worstMer = 0;
        for (int r = 0; r < ROWS; ++r) {
            const Field channel = trimmed(fields[rowField[r][0]]), ad = trimmed(fields[rowField[r][1]]);
            const Measured level = measured(fields[rowField[r][2]], 1),
                           cber = measured(fields[rowField[r][3]], 0);
            const Measured mer = measured(fields[rowField[r][4]], 2),
                           cn = measured(fields[rowField[r][5]], 2);
            if (!channel.n && level.kind == EMPTY && cber.kind == EMPTY && mer.kind == EMPTY &&
                cn.kind == EMPTY)
                continue;
            rows[rowCount].number = r + 1;
            rows[rowCount].channel = channel;
            rows[rowCount].ad = ad;
            rows[rowCount].level = level;
            rows[rowCount].cber = cber;
            rows[rowCount].mer = mer;
            ++rowCount;
            if (channel.n) ++channelCount;
            if (ad.n == 1 && ad.p[0] == '0') continue; /* analogue: not judged */
            const enum Verdict lo = atLeast(level, levelMin), hi = atMost(level, levelMax);
            if (lo == OUTSIDE || hi == OUTSIDE || atMost(cber, cberMax) == OUTSIDE ||
                atLeast(mer, merMin) == OUTSIDE)
                below = 1;
            if (level.kind == EXACT) {
                keepMin(&has[0], &worst[0], level.value);
                keepMax(&has[1], &worst[1], level.value);
            } else if (level.kind == BELOW) {
                keepMin(&has[2], &worst[2], level.value);
            } else if (level.kind == ABOVE) {
                keepMax(&has[3], &worst[3], level.value);
            }
            if (mer.kind == EXACT) keepMin(&has[4], &worst[4], mer.value);
            if (mer.kind == BELOW) keepMin(&has[5], &worst[5], mer.value);
            if (cber.kind == EXACT) keepMax(&has[6], &worst[6], cber.value);
            if (cber.kind == ABOVE) keepMax(&has[7], &worst[7], cber.value);
            if (mer.kind == EXACT || mer.kind == BELOW) keepMin(&hasMer, &worstMer, mer.value);
        }
        sqlite3_bind_int(insert, ++p, channelCount);
        if (hasMer)
            sqlite3_bind_double(insert, ++p, worstMer);
        else
            sqlite3_bind_null(insert, ++p);
        sqlite3_bind_text(insert, ++p, "new", 3, SQLITE_STATIC);

        /* The search text: the searched fields and the file, lowercased, one per line. */
        char* search = texts + used;
        size_t s = 0;
        for (int k = 0; k < 5; ++k) {
            const Field v = fields[searchField[k]];
            unsigned char lower[256];
            for (size_t i = 0; i < v.n && i < sizeof lower; ++i)
                lower[i] = lowerCp1252(v.p[i]);
            s += toUtf8(lower, v.n, search + s);
            search[s++] = '\n';
        }
        for (const char* c = file; *c; ++c)
            search[s++] = (char)tolower((unsigned char)*c);
        sqlite3_bind_text(insert, ++p, search, (int)s, SQLITE_STATIC);
        for (int k = 0; k < 8; ++k)
            if (has[k])
                sqlite3_bind_double(insert, ++p, worst[k]);
            else
                sqlite3_bind_null(insert, ++p);
        sqlite3_bind_int(insert, ++p, below);
        sqlite3_bind_int(insert, ++p, !located && fields[coordinatesField].n > 0);
        if (p != columnCount) die("the layout's columns are not the values made here", NULL);
        step(db, insert);
        if (sqlite3_changes(db) == 0) {
            if (savepoints) step(db, release);
            ++already;
            continue;
        }
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db);

        sqlite3_bind_int64(status, 1, id);
        sqlite3_bind_text(status, 2, user, -1, SQLITE_STATIC);
        sqlite3_bind_text(status, 3, importedAt, -1, SQLITE_STATIC);
        step(db, status);

        if (rowCount) {
            sqlite3_stmt* c = channels[rowCount];
            int q = 0;
            for (int r = 0; r < rowCount; ++r) {
                sqlite3_bind_int64(c, ++q, id);
                sqlite3_bind_int(c, ++q, rows[r].number);
                char* t = texts + used;
                size_t n = toUtf8(rows[r].channel.p, rows[r].channel.n, t);
                sqlite3_bind_text(c, ++q, t, (int)n, SQLITE_TRANSIENT);
                n = toUtf8(rows[r].ad.p, rows[r].ad.n, t);
                sqlite3_bind_text(c, ++q, t, (int)n, SQLITE_TRANSIENT);
                const Measured* m[3] = {&rows[r].level, &rows[r].cber, &rows[r].mer};
                for (int k = 0; k < 3; ++k) {
                    const char* word = kindWord(m[k]->kind);
                    if (word) {
                        sqlite3_bind_double(c, ++q, m[k]->value);
                        sqlite3_bind_text(c, ++q, word, 1, SQLITE_STATIC);
                    } else {
                        sqlite3_bind_null(c, ++q);
                        sqlite3_bind_null(c, ++q);
                    }
                }
            }
            step(db, c);
        }
        if (savepoints) step(db, release);
        ++added;
    }
    /* The texts of the new incidents into the text index, in one statement, as the tool does. */
    {
        sqlite3_stmt* q =
            prepare(db, "INSERT INTO incidents_search (rowid, search_text) SELECT id, search_text || "
                        "char(10, 10) FROM incidents WHERE id > ?");
        sqlite3_bind_int64(q, 1, before);
        step(db, q);
        sqlite3_finalize(q);
    }
    markDuplicates(db, before);
    if (sqlite3_exec(db, "COMMIT", NULL, NULL, NULL) != SQLITE_OK) die("commit", db);
    sqlite3_finalize(insert);
    sqlite3_finalize(lookup);
    sqlite3_finalize(savepoint);
    sqlite3_finalize(release);
    sqlite3_finalize(status);
    for (int n = 1; n <= ROWS; ++n)
        sqlite3_finalize(channels[n]);
    sqlite3_close(db);
    printf("%ld added, %ld already there, %ld skipped\n", added, already, skipped);
    return 0;
}
