#include "HostMessage.h"

namespace lumidra::udrhost {
namespace {

unsigned AlignUp(unsigned offset, unsigned alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

void Fail(::Firebird::CheckStatusWrapper* status, const char* text) {
  const intptr_t vector[] = {isc_arg_gds, isc_random, isc_arg_string,
                             reinterpret_cast<intptr_t>(text), isc_arg_end};
  status->setErrors(vector);
}

}  // namespace

bool LayOut(const std::vector<Field>& fields, MessageLayout& layout, std::string& error) {
  layout = MessageLayout{};
  layout.alignment = sizeof(ISC_SHORT);  // every message holds null flags
  unsigned end = 0;
  for (const Field& field : fields) {
    unsigned size = 0;
    unsigned alignment = 1;
    switch (field.type & ~1u) {
      case SQL_TEXT:
        size = field.length;
        break;
      case SQL_VARYING:  // an ISC_USHORT length before the bytes
        size = field.length + sizeof(ISC_USHORT);
        alignment = sizeof(ISC_USHORT);
        break;
      case SQL_SHORT:
        size = alignment = sizeof(ISC_SHORT);
        break;
      case SQL_LONG:
        size = alignment = sizeof(ISC_LONG);
        break;
      case SQL_INT64:
        size = alignment = sizeof(ISC_INT64);
        break;
      default:
        error =
            "field " + field.name + ": type " + std::to_string(field.type) + " not laid out here";
        return false;
    }
    if (alignment > layout.alignment) layout.alignment = alignment;
    const unsigned offset = AlignUp(end, alignment);
    const unsigned nullOffset = AlignUp(offset + size, sizeof(ISC_SHORT));
    layout.fields.push_back({offset, nullOffset});
    end = nullOffset + sizeof(ISC_SHORT);
  }
  layout.length = AlignUp(end, layout.alignment);
  return true;
}

Field* HostMetadataBuilder::At(::Firebird::CheckStatusWrapper* status, unsigned index) {
  if (index < fields_.size()) return &fields_[index];
  unexpected_.push_back("a parameter index beyond the declaration: " + std::to_string(index));
  Fail(status, "parameter index out of range");
  return nullptr;
}

void HostMetadataBuilder::setType(::Firebird::CheckStatusWrapper* status, unsigned index,
                                  unsigned type) {
  if (Field* field = At(status, index)) field->type = type;
}

void HostMetadataBuilder::setSubType(::Firebird::CheckStatusWrapper* status, unsigned index,
                                     int subType) {
  if (Field* field = At(status, index)) field->subType = subType;
}

void HostMetadataBuilder::setLength(::Firebird::CheckStatusWrapper* status, unsigned index,
                                    unsigned length) {
  if (Field* field = At(status, index)) field->length = length;
}

void HostMetadataBuilder::setCharSet(::Firebird::CheckStatusWrapper* status, unsigned index,
                                     unsigned charSet) {
  if (refusal_ != nullptr) {
    Fail(status, refusal_);
    return;
  }
  if (Field* field = At(status, index)) field->charSet = charSet;
}

void HostMetadataBuilder::setScale(::Firebird::CheckStatusWrapper* status, unsigned index,
                                   int scale) {
  if (Field* field = At(status, index)) field->scale = scale;
}

}  // namespace lumidra::udrhost
