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

// The program file as built, its resources read as data.
struct ProgramFile {
  ProgramFile()
      : module(LoadLibraryExW(Path, nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ProgramFile() { FreeLibrary(module); }

  std::string resource(LPCWSTR name, LPCWSTR type) const {
    HRSRC found = FindResourceW(module, name, type);
    if (found == nullptr) return {};
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
  }

  static constexpr wchar_t Path[] = KESTROW_EXE;
  HMODULE module;
};

template <typename Value>
Value readAt(const std::string& bytes, std::size_t offset) {
  Value value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

TEST(Resources, versionRecordGivesTheVersionAndTheDescription) {
  const DWORD size = GetFileVersionInfoSizeW(ProgramFile::Path, nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> record(size);
  ASSERT_TRUE(GetFileVersionInfoW(ProgramFile::Path, 0, size, record.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  const struct {
    const wchar_t* name;
    const wchar_t* value;
  } texts[] = {
      {L"\\StringFileInfo\\040904B0\\FileDescription", L"Kestrow - A Plug-In for JED (v8.5+)"},
      {L"\\StringFileInfo\\040904B0\\FileVersion", L"1.0.0.0"},
      {L"\\StringFileInfo\\040904B0\\ProductVersion", L"1.0.0.0"},
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(std::wstring(text.name).size());
    wchar_t* value = nullptr;
    ASSERT_TRUE(VerQueryValueW(record.data(), text.name, reinterpret_cast<void**>(&value), &length));
    EXPECT_STREQ(value, text.value);
  }
}

TEST(Resources, iconIsOneImageOf32By32In16Colours) {
  const ProgramFile program;
  const std::string group = program.resource(MAKEINTRESOURCEW(KESTROW_ICON), RT_GROUP_ICON);
  ASSERT_EQ(group.size(), 6u + 14u);
  EXPECT_EQ(readAt<WORD>(group, 4), 1) << "images in the icon";
  EXPECT_EQ(readAt<BYTE>(group, 6), 32);
  EXPECT_EQ(readAt<BYTE>(group, 7), 32);
  EXPECT_EQ(readAt<BYTE>(group, 8), 16) << "colours";
  EXPECT_EQ(readAt<WORD>(group, 12), 4) << "bits per pixel";
  HICON icon = static_cast<HICON>(LoadImageW(program.module, MAKEINTRESOURCEW(KESTROW_ICON),
                                             IMAGE_ICON, 32, 32, 0));
  EXPECT_NE(icon, nullptr);
  DestroyIcon(icon);
}

TEST(Resources, logoIsA90By30BitmapIn256Colours) {
  const ProgramFile program;
  const std::string logo = program.resource(MAKEINTRESOURCEW(KESTROW_LOGO), RT_BITMAP);
  ASSERT_GE(logo.size(), sizeof(BITMAPINFOHEADER));
  const auto header = readAt<BITMAPINFOHEADER>(logo, 0);
  EXPECT_EQ(header.biWidth, 90);
  EXPECT_EQ(header.biHeight, 30);
  EXPECT_EQ(header.biBitCount, 8);
  EXPECT_EQ(header.biClrUsed, 256u);
}

TEST(Resources, manifestAsksForCommonControls6AndPerMonitorDpiAwareness) {
  const ProgramFile program;
  const std::string manifest =
      program.resource(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
  for (const char* part : {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                           ">true/pm</dpiAware>", ">PerMonitorV2, PerMonitor</dpiAwareness>"}) {
    SCOPED_TRACE(part);
    EXPECT_NE(manifest.find(part), std::string::npos);
  }
}

// A program that needs a DLL the system lacks does not start, and says nothing.
TEST(Resources, programIsAGuiProgramNeedingNoCompilerRuntime) {
  std::ifstream file(ProgramFile::Path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 0x40u);
  const auto headers = static_cast<std::size_t>(readAt<LONG>(bytes, offsetof(IMAGE_DOS_HEADER, e_lfanew)));
  const auto nt = readAt<IMAGE_NT_HEADERS64>(bytes, headers);
  EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
  for (const char* runtime : {"libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll"}) {
    SCOPED_TRACE(runtime);
    EXPECT_EQ(bytes.find(runtime), std::string::npos);
  }
}

}  // namespace
}  // namespace win32test
