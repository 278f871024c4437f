#pragma once
// Filter<T>: a yes/no test of a candidate against the searching unit, and the
// physics layers that can hold accepted candidates (-1: all layers).
// And, Or and Not combine filters; the tree owns its parts.
#include <cstdint>
#include <memory>

#include "engine/core/block_pool.h"

namespace Varnok::Combat::Utils {

template <class T>
class Filter {
 public:
  virtual ~Filter() = default;
  virtual bool Evaluate(T* source, T* target) const = 0;
  virtual int32_t GetLayerMask(T* source) const { return -1; }

  // Searches are built whenever a unit wakes: their parts live in the block pool.
  static void* operator new(std::size_t size) { return Engine::BlockPool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) { Engine::BlockPool::Free(p, size); }

  class And;
  class Or;
  class Not;
};

template <class T>
class Filter<T>::And final : public Filter<T> {
 public:
  And(std::unique_ptr<Filter<T>> left, std::unique_ptr<Filter<T>> right)
      : leftFilter(std::move(left)), rightFilter(std::move(right)) {}
  bool Evaluate(T* source, T* target) const override {
    return leftFilter->Evaluate(source, target) && rightFilter->Evaluate(source, target);
  }
  int32_t GetLayerMask(T* source) const override {
    return leftFilter->GetLayerMask(source) & rightFilter->GetLayerMask(source);
  }
  std::unique_ptr<Filter<T>> leftFilter;
  std::unique_ptr<Filter<T>> rightFilter;
};

template <class T>
class Filter<T>::Or final : public Filter<T> {
 public:
  Or(std::unique_ptr<Filter<T>> left, std::unique_ptr<Filter<T>> right)
      : leftFilter(std::move(left)), rightFilter(std::move(right)) {}
  bool Evaluate(T* source, T* target) const override {
    return leftFilter->Evaluate(source, target) || rightFilter->Evaluate(source, target);
  }
  int32_t GetLayerMask(T* source) const override {
    return leftFilter->GetLayerMask(source) | rightFilter->GetLayerMask(source);
  }
  std::unique_ptr<Filter<T>> leftFilter;
  std::unique_ptr<Filter<T>> rightFilter;
};

// The negation; its mask is the other team layers (all layers stay all).
template <class T>
class Filter<T>::Not final : public Filter<T> {
 public:
  explicit Not(std::unique_ptr<Filter<T>> f) : filter(std::move(f)) {}
  bool Evaluate(T* source, T* target) const override { return !filter->Evaluate(source, target); }
  int32_t GetLayerMask(T* source) const override;
  std::unique_ptr<Filter<T>> filter;
};

int32_t InvertLayerMask(int32_t mask);

template <class T>
int32_t Filter<T>::Not::GetLayerMask(T* source) const {
  int32_t m = filter->GetLayerMask(source);
  return m == -1 ? -1 : InvertLayerMask(m);
}

}  // namespace Varnok::Combat::Utils
