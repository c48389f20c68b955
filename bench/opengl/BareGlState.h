#pragma once

#include "opengl/RyGLMatrix.h"
#include "platform/win32/gl.h"

// The GL state a bare program loads to draw what the drawing interface
// draws: its projection and view, one directional light in eye
// coordinates, the model ambient, the material's specular part, depth test,
// culling and polygon offset, and the members' colour.
struct BareLitState {
    const GLfloat* lightPosition; // four values, w = 0
    const GLfloat* specular;      // four values
    GLfloat shininess;
};

inline void loadBareLitState(const RyGLMatrix& projection, const RyGLMatrix& modelview, int viewSize,
                             const BareLitState& state)
{
    glViewport(0, 0, viewSize, viewSize);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat diffuse[4] = {230 / 255.0f, 230 / 255.0f, 230 / 255.0f, 1.0f};
    const GLfloat ambient[4] = {60 / 255.0f, 60 / 255.0f, 60 / 255.0f, 1.0f};
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, state.lightPosition);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, state.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, state.shininess);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glLoadMatrixf(modelview.m);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glColor4ub(150, 160, 180, 255);
}
