// A build step of the Windows programs, run on the build machine after the
// link: marks a PE image "run from swap" for network and removable media
// (IMAGE_FILE_NET_RUN_FROM_SWAP, IMAGE_FILE_REMOVABLE_RUN_FROM_SWAP in the
// COFF header's Characteristics), for which GNU ld has no option, and sets
// the optional header's CheckSum anew over the changed file, as Windows
// computes it. Windows then copies such a program to the page file when it
// starts it from a share or a removable disk, instead of paging it in from
// there while it runs: a share that drops for a moment cannot end it.
//
//   PeRunFromSwap IMAGE
//
// The image is rewritten through a temporary file beside it and a rename.
// Running the step again changes nothing. A file that is not a PE image is
// left as it is, with a message and exit status 1.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kNetRunFromSwap = 0x0800;
constexpr std::uint16_t kRemovableRunFromSwap = 0x0400;

std::uint32_t Read(const std::vector<unsigned char>& image, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = (value << 8) | image[at + static_cast<std::size_t>(i)];
  return value;
}

void Write(std::vector<unsigned char>& image, std::size_t at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    image[at + static_cast<std::size_t>(i)] = (value >> (8 * i)) & 0xff;
}

// The PE checksum: the file's 16-bit little-endian words (a last odd byte as
// one) added with the carries folded back, the CheckSum field itself left
// out, plus the file's length.
std::uint32_t PeChecksum(const std::vector<unsigned char>& image, std::size_t checksumAt) {
  std::uint64_t sum = 0;
  for (std::size_t at = 0; at < image.size(); at += 2) {
    if (at == checksumAt || at == checksumAt + 2) continue;
    sum += at + 1 < image.size() ? Read(image, at, 2) : image[at];
    sum = (sum & 0xffff) + (sum >> 16);
  }
  sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint32_t>(sum + image.size());
}

int Fail(const std::string& file, const char* why) {
  std::fprintf(stderr, "PeRunFromSwap: %s: %s\n", file.c_str(), why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: PeRunFromSwap IMAGE\n");
    return 2;
  }
  const std::filesystem::path file = argv[1];
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> image((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) return Fail(file.string(), "cannot be read");
  in.close();

  // DOS header "MZ", e_lfanew at 0x3c; "PE\0\0", the COFF header (20 bytes,
  // Characteristics at 18), the optional header (CheckSum at 64, in PE32
  // and PE32+ alike).
  if (image.size() < 0x40 || Read(image, 0, 2) != 0x5a4d)
    return Fail(file.string(), "no MZ header");
  const std::size_t pe = Read(image, 0x3c, 4);
  const std::size_t optional = pe + 24;
  if (pe > image.size() || image.size() - pe < 24 + 68 || Read(image, pe, 4) != 0x4550) {
    return Fail(file.string(), "no PE header");
  }
  const std::uint32_t magic = Read(image, optional, 2);
  if (magic != 0x10b && magic != 0x20b)
    return Fail(file.string(), "no PE32 or PE32+ optional header");
  const std::size_t characteristicsAt = pe + 4 + 18;
  const std::size_t checksumAt = optional + 64;

  Write(image, characteristicsAt,
        Read(image, characteristicsAt, 2) | kNetRunFromSwap | kRemovableRunFromSwap, 2);
  Write(image, checksumAt, PeChecksum(image, checksumAt), 4);

  std::filesystem::path temporary = file;
  temporary += ".swaprun";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()),
              static_cast<std::streamsize>(image.size()));
    out.close();
    if (out.fail()) {
      std::filesystem::remove(temporary);
      return Fail(file.string(), "cannot be written");
    }
  }
  std::error_code error;
  std::filesystem::permissions(temporary, std::filesystem::status(file).permissions(), error);
  std::filesystem::rename(temporary, file, error);
  if (error) {
    std::filesystem::remove(temporary);
    return Fail(file.string(), "cannot be replaced");
  }
  return 0;
}
