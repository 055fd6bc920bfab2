# The crash mode's props: scoring, hazards, fragments and the builder that makes them from
# the level data.
target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BarrelController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BreakableObstacle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/C_Fragments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/C_Obstable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnemyController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExplosionController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FallBreakPropBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FallBreakScore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeteoriteController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fallbreak_Effects.cpp)
