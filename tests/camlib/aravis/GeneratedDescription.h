#pragma once
// GenICam descriptions written for tests and benchmarks: many features, registers shared
// between them, and the shapes a hostile camera could send. Each is a complete description
// with a "Root" category; every register lies inside the fake camera's register memory.

#include <string>

namespace camlib::aravis::test {

// `features` integers in one category, each reading one of `registers` shared registers
// (feature i reads register i modulo `registers`); `registers` equal to `features` shares none.
std::string SharedRegisterDescription(int features, int registers);

// `features` integers in one category, each on a register of its own that is never cached,
// so that every refresh of the controls window reads them all.
std::string VolatileDescription(int features);

// `depth` categories, each holding one integer and the next category.
std::string NestedCategoryDescription(int depth);

// Integers whose links loop (through their values, a bound, a formula's variable or a
// struct entry), "Bounded" whose maximum rests on a loop, registers of impossible lengths
// ("Huge", "Negative") and "OnHuge" resting on one, and beside them the shapes real
// cameras use that only look like loops: "Width" and "OffsetX" bounding each other through
// formulas, registers invalidating each other, and an enumeration "Mode" whose entry's
// availability reads the enumeration itself.
std::string LoopingDescription();

// Writes the text to a file in the temporary directory and returns its path. The name gets
// the process id, since tests of other processes may write a description of the same name.
std::string WriteDescriptionFile(const std::string& text, const std::string& name);

} // namespace camlib::aravis::test
