#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;
void DontDestroyOnLoad(Node* node);

/// A loaded scene: its root nodes. Build index -1 is the scene of objects kept across loads.
class Scene {
public:
    Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
    ~Scene();

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    /// True once the scene's builder has run; nodes of an unloaded scene are inactive.
    bool isLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    /// The first root with this name.
    Node* FindRoot(const std::string& name) const;

private:
    friend class Node;
    friend class Engine;
    friend class SceneManager;
    friend struct CloneAccess;
    friend void DontDestroyOnLoad(Node* node);

    void AddRoot(std::unique_ptr<Node> node);
    std::unique_ptr<Node> TakeRoot(Node* node);

    int buildIndex_;
    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<Node>> roots_;
};

}  // namespace engine
