/*
 * Computes SHA-256 digests, through the processor's own SHA instructions where it has them and
 * through QCryptographicHash otherwise. The instruction path is built only for x86 with GCC or
 * Clang, and even there sha256() asks the processor before taking it. sha256WithInstructions()
 * pads the message and compress() works through its blocks, carrying the state from one call to
 * the next. Either way the result is 32 raw bytes, not hex text.
 */
#include "platform/sha256.h"

#include <QCryptographicHash>

#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define MORVEX_SHA_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace morvex {

#ifdef MORVEX_SHA_X86
namespace {

// Aligned to 16 bytes because compress() reads four at a time with _mm_load_si128, which faults on
// an unaligned address.
alignas(16) constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

bool cpuHasSha() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
    // Leaf 7 is read only if the processor reports it, as a leaf beyond the highest can return
    // unrelated bits. All three features are needed because compress() is compiled for all three.
    if (!ssse3 || !sse41 || __get_cpuid_max(0, nullptr) < 7) return false;
    __cpuid_count(7, 0, a, b, c, d);
    return b & (1u << 29);
}

// Runs the compression function over whole 64-byte blocks. state: a b c d e f g h.
__attribute__((target("sha,sse4.1,ssse3"))) void compress(std::uint32_t state[8], const unsigned char* data,
                                                          std::size_t blocks) {
    // Message words are big-endian and x86 loads little-endian, so the bytes of each word are
    // reversed: 01 02 03 04 becomes 0x01020304.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The round instruction wants the state as a b e f and c d g h, named from the high end of the
    // register, so the two halves are regrouped here and put back after the loop.
    __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0])), 0xB1);
    __m128i state1 = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4])), 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8); // a b e f
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);      // c d g h
    for (; blocks; --blocks, data += 64) {
        const __m128i save0 = state0, save1 = state1;
        __m128i w[4];
        for (int i = 0; i < 16; ++i) {
            // w is a ring of the last 16 schedule words. At i = 4, x still holds W[0..3] and is
            // replaced by W[16..19].
            __m128i& x = w[i % 4];
            if (i < 4)
                x = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)),
                                     byteSwap);
            else
                // W[t] = s1(W[t-2]) + W[t-7] + s0(W[t-15]) + W[t-16], four at a time.
                x = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(x, w[(i + 1) % 4]),
                                                       _mm_alignr_epi8(w[(i + 3) % 4], w[(i + 2) % 4], 4)),
                                         w[(i + 3) % 4]);
            __m128i m = _mm_add_epi32(x, _mm_load_si128(reinterpret_cast<const __m128i*>(&kRound[4 * i])));
            // Each call does two rounds with the low two words of m. Its result is the new a b e
            // f, while the old a b e f becomes c d g h, so the registers swap roles and the second
            // call swaps them back.
            state1 = _mm_sha256rnds2_epu32(state1, state0, m);
            // Brings the upper two words down for the second pair of rounds.
            m = _mm_shuffle_epi32(m, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, m);
        }
        // Adding the state from before the block chains the blocks together.
        state0 = _mm_add_epi32(state0, save0);
        state1 = _mm_add_epi32(state1, save1);
    }
    tmp = _mm_shuffle_epi32(state0, 0x1B);    // f e b a
    state1 = _mm_shuffle_epi32(state1, 0xB1); // d c h g
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(tmp, state1, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(state1, tmp, 8));
}

QByteArray sha256WithInstructions(QByteArrayView data) {
    std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const std::size_t size = std::size_t(data.size());
    const std::size_t whole = size / 64;
    compress(state, bytes, whole);
    // The tail, the 0x80 byte, zeros and the length in bits (big-endian): one or two blocks.
    unsigned char last[128] = {};
    const std::size_t rest = size - whole * 64;
    // Empty input may come with a null pointer, which memcpy must not get even for zero bytes.
    if (rest) std::memcpy(last, bytes + whole * 64, rest);
    last[rest] = 0x80;
    // The 0x80 byte and the 8 length bytes must still fit: 55 + 1 + 8 is exactly 64, so a rest of
    // 56 needs a second block.
    const std::size_t lastSize = rest < 56 ? 64 : 128;
    // Widened before multiplying, since a 32-bit size would overflow from 512 MB on.
    const std::uint64_t bits = std::uint64_t(size) * 8;
    for (int i = 0; i < 8; ++i)
        last[lastSize - 1 - std::size_t(i)] = static_cast<unsigned char>(bits >> (8 * i));
    // Goes on from the state the whole blocks left: 100 bytes are one whole block and a rest of
    // 36, padded here to one more.
    compress(state, last, lastSize / 64);
    QByteArray digest(32, Qt::Uninitialized);
    // Each word goes out high byte first, so 0x6a09e667 would give 6a 09 e6 67.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<char>(state[i] >> (24 - 8 * j));
    return digest;
}

} // namespace

bool sha256UsesProcessorInstructions() {
    // The processor is asked once; the static keeps the answer for later calls.
    static const bool has = cpuHasSha();
    return has;
}

QByteArray sha256(QByteArrayView data) {
    // This test must come first: a processor without these instructions would stop the program at
    // the first one.
    if (sha256UsesProcessorInstructions()) return sha256WithInstructions(data);
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

#else

// In these builds the instruction path does not exist, so the answer is fixed and sha256() has no
// choice to make.
bool sha256UsesProcessorInstructions() {
    return false;
}

QByteArray sha256(QByteArrayView data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

#endif

} // namespace morvex
