#pragma once
// A list that fills itself with copies of a template, each placed under a parent at scale 1.
// It never hands out, disables or removes items by itself; callers index the list.

#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"

namespace game {

template <class T>
class MiniPool : public std::vector<T*> {
public:
    void Init(int amount, const zq::Template* tpl, zq::SceneObject* parentObject) {
        templateObject = tpl;
        parent = parentObject;
        while (static_cast<int>(this->size()) < amount) AddNewItem();
    }

    T* AddNewItem() {
        if (!templateObject) return nullptr;
        zq::SceneObject* copy = templateObject->Copy(parent ? parent->Position() : zq::Vec3{}, parent);
        if (!copy) return nullptr;
        copy->SetLocalScale({1, 1, 1});
        T* item = copy->Get<T>();
        this->push_back(item);
        return item;
    }

    const zq::Template* templateObject = nullptr;
    zq::SceneObject* parent = nullptr;
};

}  // namespace game
