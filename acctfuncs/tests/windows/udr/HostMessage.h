// The engine's side of a routine's messages: the metadata builder that the
// routine's factory fills in setup (which type, length and character set it
// wants of each parameter), and the layout of a message buffer that the
// engine derives from it, computed here by the engine's rules (each value at
// the alignment of its type, each null flag an aligned ISC_SHORT after its
// value), never from the routine's own structures.
#pragma once

#include <firebird/Interface.h>

#include <string>
#include <vector>

namespace lumidra::udrhost {

struct Field {
  std::string name;
  unsigned type = SQL_VARYING;  // nullable or not: the lowest bit is not used here
  unsigned length = 0;          // of the value: for VARCHAR the characters' bytes
  unsigned charSet = 0;
  int subType = 0;
  int scale = 0;
};

struct FieldLayout {
  unsigned offset;
  unsigned nullOffset;
};

struct MessageLayout {
  std::vector<FieldLayout> fields;
  unsigned length = 0;
  unsigned alignment = 1;
};

// Where the engine puts each value and null flag of a message of FIELDS.
// Only the types the engine may pass here are known; any other is an error.
bool LayOut(const std::vector<Field>& fields, MessageLayout& layout, std::string& error);

class HostMetadataBuilder
    : public ::Firebird::IMetadataBuilderImpl<HostMetadataBuilder, ::Firebird::CheckStatusWrapper> {
 public:
  explicit HostMetadataBuilder(std::vector<Field> declared) : fields_(std::move(declared)) {}

  const std::vector<Field>& Fields() const { return fields_; }
  // The calls of the routine the host did not expect, by name.
  const std::vector<std::string>& Unexpected() const { return unexpected_; }
  // Every later setCharSet reports ERROR, as an engine does with a
  // character set it does not know.
  void RefuseCharSets(const char* error) { refusal_ = error; }

  void addRef() {}
  int release() { return 1; }
  void setType(::Firebird::CheckStatusWrapper* status, unsigned index, unsigned type);
  void setSubType(::Firebird::CheckStatusWrapper* status, unsigned index, int subType);
  void setLength(::Firebird::CheckStatusWrapper* status, unsigned index, unsigned length);
  void setCharSet(::Firebird::CheckStatusWrapper* status, unsigned index, unsigned charSet);
  void setScale(::Firebird::CheckStatusWrapper* status, unsigned index, int scale);
  void truncate(::Firebird::CheckStatusWrapper*, unsigned) { unexpected_.push_back("truncate"); }
  void moveNameToIndex(::Firebird::CheckStatusWrapper*, const char*, unsigned) {
    unexpected_.push_back("moveNameToIndex");
  }
  void remove(::Firebird::CheckStatusWrapper*, unsigned) { unexpected_.push_back("remove"); }
  unsigned addField(::Firebird::CheckStatusWrapper*) {
    unexpected_.push_back("addField");
    return 0;
  }
  ::Firebird::IMessageMetadata* getMetadata(::Firebird::CheckStatusWrapper*) {
    unexpected_.push_back("getMetadata");
    return nullptr;
  }
  // Of the builder's later versions (Firebird 4's headers).
  void setField(::Firebird::CheckStatusWrapper*, unsigned, const char*) {
    unexpected_.push_back("setField");
  }
  void setRelation(::Firebird::CheckStatusWrapper*, unsigned, const char*) {
    unexpected_.push_back("setRelation");
  }
  void setOwner(::Firebird::CheckStatusWrapper*, unsigned, const char*) {
    unexpected_.push_back("setOwner");
  }
  void setAlias(::Firebird::CheckStatusWrapper*, unsigned, const char*) {
    unexpected_.push_back("setAlias");
  }

 private:
  Field* At(::Firebird::CheckStatusWrapper* status, unsigned index);

  std::vector<Field> fields_;
  std::vector<std::string> unexpected_;
  const char* refusal_ = nullptr;
};

}  // namespace lumidra::udrhost
