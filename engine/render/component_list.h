#pragma once
// ComponentList: the enabled components of one kind that a system walks each frame, kept in
// creation order. Components add themselves when enabled and remove themselves when disabled (and,
// as a safety net, when destroyed), so the list never holds a freed component.
#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class ComponentList {
 public:
  void Add(T* c) {
    auto it = std::lower_bound(items_.begin(), items_.end(), c, [](T* a, T* b) { return a->serial() < b->serial(); });
    if (it != items_.end() && *it == c) return;
    items_.insert(it, c);
  }
  void Remove(T* c) {
    auto it = std::find(items_.begin(), items_.end(), c);
    if (it != items_.end()) items_.erase(it);
  }
  [[nodiscard]] bool Contains(const T* c) const { return std::find(items_.begin(), items_.end(), c) != items_.end(); }
  [[nodiscard]] const std::vector<T*>& items() const { return items_; }
  [[nodiscard]] std::size_t size() const { return items_.size(); }
  [[nodiscard]] T* operator[](std::size_t i) const { return items_[i]; }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
