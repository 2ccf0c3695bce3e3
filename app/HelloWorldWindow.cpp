/*
 * Opens a visible, centred window around a new MainComponent; the default constructor delegates to
 * the one taking Seams, and closing the window quits the application.
 */
#include "app/HelloWorldWindow.h"

#include "ui/MainComponent.h"

const juce::String myProduct(QTR_PRODUCT_NAME);

HelloWorldWindow::HelloWorldWindow() : HelloWorldWindow(shippingSeams()) {}

HelloWorldWindow::HelloWorldWindow(const Seams& seams)
    : juce::DocumentWindow(myProduct, juce::Colours::black,
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                           true)
{
    // The true resizes the window to fit the panel, so the centring has to follow.
    setContentOwned(new MainComponent(seams), true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

void HelloWorldWindow::closeButtonPressed()
{
    juce::JUCEApplication::quit();
}
