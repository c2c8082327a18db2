// Owning wrappers of Veltrum handles and conversions to and from GMP, for the
// tests that drive the library through its C interface.
#pragma once
#include <gmpxx.h>

#include <string>

#include "veltrum.h"

namespace veltrum::test {

class Dec {
 public:
  Dec() : h_(VD_new()) {}
  explicit Dec(const mpz_class& v) : Dec() { Set(v); }
  ~Dec() { VD_delete(h_); }
  Dec(const Dec&) = delete;
  Dec& operator=(const Dec&) = delete;
  DecimalInteger get() const { return h_; }
  void Set(const mpz_class& v) { VD_set_strA(h_, v.get_str().c_str()); }
  std::string Text(int code = 0) const { return VD_getStrA(h_, code, 0); }
  mpz_class Value() const { return mpz_class(Text()); }

 private:
  DecimalInteger h_;
};

class Bin {
 public:
  Bin() : h_(VB_new()) {}
  explicit Bin(const mpz_class& v) : Bin() { Set(v); }
  ~Bin() { VB_delete(h_); }
  Bin(const Bin&) = delete;
  Bin& operator=(const Bin&) = delete;
  BinaryInteger get() const { return h_; }
  void Set(const mpz_class& v) {
    Dec d(v);
    VB_set_hi(h_, d.get());
  }
  mpz_class Value() const {
    Dec d;
    VD_set_hx(d.get(), h_);
    return d.Value();
  }

 private:
  BinaryInteger h_;
};

}  // namespace veltrum::test
