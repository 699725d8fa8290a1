/*
 * Checks what is built into the two program files, without running either. Version texts are read
 * through the version functions, while icons, the logo and manifests come from ProgramFile, which
 * maps a file as data and copies a resource out as bytes. The last test reads the raw file
 * instead, for its headers and DLL names. readAt picks single fields out of such bytes, and the
 * tests that cover both programs loop over the Programs table.
 */
#include "app/win32/ResourceIds.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace win32test {
namespace {

// A program file as built, its resources read as data.
struct ProgramFile {
  explicit ProgramFile(const wchar_t* path)
      : module(LoadLibraryExW(path, nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  // A copy would free the same module a second time.
  ProgramFile(const ProgramFile&) = delete;
  ProgramFile& operator=(const ProgramFile&) = delete;
  ~ProgramFile() { FreeLibrary(module); }

  // A missing resource gives an empty string, which the size checks or searches of the callers
  // then fail on. The length comes from SizeofResource because the bytes may contain zeros.
  std::string resource(LPCWSTR name, LPCWSTR type) const {
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr) return {};
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
  }

  HMODULE module;
};

// Both shipped programs, each with its icon's resource number and its own version texts.
const struct Program {
  const wchar_t* path;
  int icon;
  const wchar_t* description;
  const wchar_t* internalName;
  const wchar_t* fileName;
} Programs[] = {
    {KESTROW_EXE, KESTROW_ICON, L"Kestrow - A Plug-In for JED (v8.5+)", L"kestrow", L"kestrow.exe"},
    {STANDIN_EXE, 1, L"Stand-in level editor (JED.App)", L"jed-standin", L"jed-standin.exe"},
};

// Copies the bytes instead of casting the pointer, since a field may lie at an offset unsuited to
// its type. Nothing is checked here: the caller must make sure that offset plus the size of Value
// stays within bytes.
template <typename Value>
Value readAt(const std::string& bytes, std::size_t offset) {
  Value value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

TEST(Resources, eachProgramsVersionRecordIsComplete) {
  for (const Program& row : Programs) {
    SCOPED_TRACE(row.fileName);
    const DWORD size = GetFileVersionInfoSizeW(row.path, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> record(size);
    ASSERT_TRUE(GetFileVersionInfoW(row.path, 0, size, record.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointer received leads into record, so it is valid only as long as that buffer lives.
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word is the first part of the version and the low word the second, so 0x00010000 is
    // 1.0; with zero in the LS half the whole reads 1.0.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    const struct {
      const wchar_t* name;
      const wchar_t* value;
    } texts[] = {
        {L"CompanyName", L"Varn Works"},
        {L"FileDescription", row.description},
        {L"FileVersion", L"1.0.0.0"},
        {L"InternalName", row.internalName},
        {L"LegalCopyright", L"Copyright (c) 2026 Varn Works"},
        {L"OriginalFilename", row.fileName},
        {L"ProductName", L"Kestrow"},
        {L"ProductVersion", L"1.0.0.0"},
    };
    for (const auto& text : texts) {
      SCOPED_TRACE(testing::Message() << std::wstring(text.name).size() << " letters");
      // The texts are filed under language and code page in hexadecimal: 0409 is US English, 04B0
      // is 1200, Unicode.
      const std::wstring name = std::wstring(L"\\StringFileInfo\\040904B0\\") + text.name;
      wchar_t* value = nullptr;
      ASSERT_TRUE(VerQueryValueW(record.data(), name.c_str(), reinterpret_cast<void**>(&value),
                                 &length));
      EXPECT_STREQ(value, text.value);
    }
  }
}

// The drawn 32 x 32 image in 16 colours first, then the sizes Windows shows in true colour.
TEST(Resources, eachProgramsIconHoldsTheDrawnImageAndTheSizesWindowsShows) {
  const struct {
    int size;
    int colours;
    int bits;
  } images[] = {{32, 16, 4}, {16, 0, 32}, {24, 0, 32}, {48, 0, 32}, {256, 0, 32}};
  // Sizes in bytes of the icon group's header and of one entry per image. Five images make 6 + 14
  // * 5 = 76 bytes, so an image too many or too few fails the size check.
  constexpr std::size_t GroupHeader = 6, GroupEntry = 14;
  for (const Program& row : Programs) {
    SCOPED_TRACE(row.fileName);
    const ProgramFile program(row.path);
    const std::string group = program.resource(MAKEINTRESOURCEW(row.icon), RT_GROUP_ICON);
    ASSERT_EQ(group.size(), GroupHeader + GroupEntry * std::size(images));
    for (std::size_t i = 0; i < std::size(images); ++i) {
      SCOPED_TRACE(images[i].size);
      const std::size_t entry = GroupHeader + GroupEntry * i;
      // Width and height are single bytes, and 256 is stored as 0: 256 % 256 is 0, while 48 % 256
      // stays 48.
      EXPECT_EQ(readAt<BYTE>(group, entry), images[i].size % 256);
      EXPECT_EQ(readAt<BYTE>(group, entry + 1), images[i].size % 256);
      EXPECT_EQ(readAt<BYTE>(group, entry + 2), images[i].colours) << "colours";
      // Four single bytes and the two-byte plane count come before this field, hence the 6.
      EXPECT_EQ(readAt<WORD>(group, entry + 6), images[i].bits) << "bits per pixel";
      // The group only lists the images; loading each one shows that its picture is there and can
      // be decoded. The icon is not shared, so it has to be destroyed.
      HICON icon = static_cast<HICON>(LoadImageW(program.module, MAKEINTRESOURCEW(row.icon),
                                                 IMAGE_ICON, images[i].size, images[i].size, 0));
      EXPECT_NE(icon, nullptr);
      DestroyIcon(icon);
    }
  }
}

TEST(Resources, logoIsA90By30BitmapIn256Colours) {
  const ProgramFile program(KESTROW_EXE);
  // A bitmap resource has no file header, so the info header stands at offset 0.
  const std::string logo = program.resource(MAKEINTRESOURCEW(KESTROW_LOGO), RT_BITMAP);
  ASSERT_GE(logo.size(), sizeof(BITMAPINFOHEADER));
  const auto header = readAt<BITMAPINFOHEADER>(logo, 0);
  EXPECT_EQ(header.biWidth, 90);
  EXPECT_EQ(header.biHeight, 30);
  EXPECT_EQ(header.biBitCount, 8);
  EXPECT_EQ(header.biClrUsed, 256u);
}

TEST(Resources, eachProgramsManifestNamesWindows7To11CommonControls6AndDpiAwareness) {
  for (const Program& row : Programs) {
    SCOPED_TRACE(row.fileName);
    const ProgramFile program(row.path);
    const std::string manifest =
        program.resource(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    // The parts are sought as exact text, so spacing and attribute order in the manifest matter.
    // Those that begin with > leave open which attributes the opening tag carries.
    for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                             ">true/pm</dpiAware>", ">PerMonitorV2, PerMonitor</dpiAwareness>",
                             // Windows 7, 8, 8.1, and 10 with 11.
                             "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",
                             "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",
                             "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",
                             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"}) {
      SCOPED_TRACE(part);
      EXPECT_NE(manifest.find(part), std::string::npos);
    }
  }
}

// A program that needs a DLL the system lacks does not start, and says nothing.
TEST(Resources, eachProgramIsAGuiProgramNeedingNoCompilerRuntime) {
  for (const Program& row : Programs) {
    SCOPED_TRACE(row.fileName);
    std::ifstream file(row.path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // The DOS header takes 0x40 bytes and e_lfanew is its last field, so this makes the next read
    // stay inside the file.
    ASSERT_GT(bytes.size(), 0x40u);
    const auto headers =
        static_cast<std::size_t>(readAt<LONG>(bytes, offsetof(IMAGE_DOS_HEADER, e_lfanew)));
    // Reads the headers in their 64-bit layout, found at the offset that the DOS header gives.
    const auto nt = readAt<IMAGE_NT_HEADERS64>(bytes, headers);
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    // Names of imported DLLs stand in the file as plain text, so a search of all its bytes finds
    // them. It is case-sensitive, and a mention elsewhere in the file would fail the test too.
    for (const char* runtime : {"libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll"}) {
      SCOPED_TRACE(runtime);
      EXPECT_EQ(bytes.find(runtime), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace win32test
