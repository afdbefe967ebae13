<?xml version="1.0" encoding="utf-8"?>
<!-- Saved graph and number-axis tasks of this library in the lesson constructor's chapter view. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="../../../../kernel/data/common/graphtask.xslt"/>
</xsl:stylesheet>
