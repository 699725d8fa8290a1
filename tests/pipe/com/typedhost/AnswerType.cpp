/*
 * Holds the fixed table of answer types and derives from an entry what must be its own: ProgID,
 * class id and level file names. Registration, serving and the tests all start from the same
 * entry, so their names agree without being passed around.
 */
#include "tests/pipe/com/typedhost/AnswerType.h"

#include <iterator>

namespace typedhost {
namespace {

constexpr AnswerType Types[] = {
    {"I1", VT_I1},
    {"I2", VT_I2},
    {"I4", VT_I4},
    {"INT", VT_INT},
    {"I8", VT_I8},
    {"UI1", VT_UI1},
    {"UI2", VT_UI2},
    {"UI4", VT_UI4},
    {"UINT", VT_UINT},
    {"UI8", VT_UI8},
    {"R4", VT_R4},
    {"R8", VT_R8},
    {"CY", VT_CY},
    {"DECIMAL", VT_DECIMAL},
    {"BSTR", VT_BSTR},
    {"BOOL", VT_BOOL},
    {"EMPTY", VT_EMPTY},
    {"NULL", VT_NULL},
    {"UNKNOWN", VT_I4, false, true},
    {"BYREF-I2", VT_I2, true},
    {"BYREF-UI8", VT_UI8, true},
    {"BYREF-R4", VT_R4, true},
    {"BYREF-DECIMAL", VT_DECIMAL, true},
    {"BYREF-BSTR", VT_BSTR, true},
};

// {5E0C2B71-9A3D-4F16-8C52-7D41B6E0A9xx}, the last byte the type's place in the table.
constexpr CLSID BaseClassId = {
    0x5e0c2b71, 0x9a3d, 0x4f16, {0x8c, 0x52, 0x7d, 0x41, 0xb6, 0xe0, 0xa9, 0x00}};

}  // namespace

std::span<const AnswerType> answerTypes() { return Types; }

const AnswerType* answerTypeNamed(std::string_view name) {
  for (const AnswerType& answer : Types) {
    if (answer.name == name) return &answer;
  }
  return nullptr;
}

std::wstring progIdOf(const AnswerType& answer) {
  return L"Kestrow.TypedHost." + std::wstring(answer.name.begin(), answer.name.end());
}

// The id depends on where `answer` lies in the table, so it must be a reference to an entry
// itself; a copy would give a meaningless difference. I2, the second entry, gives 1 and an id
// ending in 01.
CLSID classIdOf(const AnswerType& answer) {
  CLSID classId = BaseClassId;
  classId.Data4[7] = static_cast<unsigned char>(&answer - std::begin(Types));
  return classId;
}

std::wstring levelFileName(const AnswerType& answer, int index) {
  return std::wstring(answer.name.begin(), answer.name.end()) + L"-" + std::to_wstring(index) +
         L".json";
}

}  // namespace typedhost
